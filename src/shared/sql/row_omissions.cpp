/*
 * Finds a row's id and records each omission: every call to omit raises the count and rewrites the
 * last-omission text, while the log gets a line only the first time the process meets that table,
 * id, column and reason together.
 */
#include "shared/sql/row_omissions.h"

#include "shared/log/log_service.h"

#include <mutex>
#include <set>

namespace pdv::sql {

RowOmissions::RowOmissions(QString table, Reading reading) : m_table(std::move(table)), m_reading(reading) {}

QString RowOmissions::idOf(const SqlRow &row) {
    // Rows that share a names list reuse the index found for the first of them; a row without a
    // list is looked up each time.
    if (row.sharedNames() != m_names || !m_names) {
        m_names = row.sharedNames();
        m_idIndex = row.indexOf(QStringLiteral("id"));
        if (m_idIndex < 0) m_idIndex = row.indexOf(m_table + QStringLiteral(".id"));
    }
    if (m_idIndex < 0 || m_idIndex >= row.size()) return {};
    return row.at(m_idIndex).toText();
}

void RowOmissions::omit(const QString &rowId, const QString &table, const QString &column, const QString &reason) {
    ++m_count;
    const QString tabela = table.isEmpty() ? m_table : table;
    m_last = QStringLiteral("tabela %1, id %2, coluna %3: %4")
                 .arg(tabela, rowId.isEmpty() ? QStringLiteral("?") : rowId,
                      column.isEmpty() ? QStringLiteral("?") : column, reason);
    // Once per row and fault for the process: the same list is read again and again while it is shown.
    static std::mutex mutex;
    static std::set<QString> logged;
    // The separator keeps neighbouring parts from running together: "a" with "bc" and "ab" with
    // "c" give different keys.
    const QString key = tabela + u'\x1f' + rowId + u'\x1f' + column + u'\x1f' + reason;
    {
        // The set is shared by all instances; the lock ends with this block, so logging happens
        // outside it.
        const std::lock_guard lock(mutex);
        if (!logged.insert(key).second) return;
    }
    LogService::w((m_reading == Reading::List ? QStringLiteral("(LEITURA): linha omitida da lista: ")
                                              : QStringLiteral("(LEITURA): registro ilegível: ")) +
                  m_last);
}

} // namespace pdv::sql
