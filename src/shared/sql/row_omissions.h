#pragma once

#include "shared/helpers/read_list.h"
#include "shared/sql/sql_error.h"
#include "shared/sql/sql_value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pdv::sql {

/// The rows of one list read that could not be read and were left out of it. A synced row may hold what
/// the program can't take (a null in a required column, a value of the wrong type, a registry row it
/// points to that is gone); such a row is left out of the list rather than failing the list whole.
/// Each one is logged with its table, column and reason, once per table and row id for the life of the
/// process (a list read again at each key stroke would repeat it), and counted for the screen's line.
class RowOmissions {
public:
    /// What the read gives: a list that goes on without the row, or one record that fails without it.
    enum class Reading { List, Record };

    /// The table the list reads: an omission whose error names no table is logged under it.
    explicit RowOmissions(QString table, Reading reading = Reading::List);

    /// What `read` makes of `row`, or nothing when the row can't be read (a RowMappingError, or another
    /// PdvError of the mapping that is not the database's own).
    template <class Read>
    auto tryRead(const SqlRow &row, Read &&read) -> std::optional<std::decay_t<std::invoke_result_t<Read>>> {
        // Taken before the read, which may take the row's texts over.
        return tryReadRow(idOf(row), std::forward<Read>(read));
    }
    /// The same for a row already read whose id is known (its entity made from it).
    template <class Read>
    auto tryReadRow(const QString &id, Read &&read) -> std::optional<std::decay_t<std::invoke_result_t<Read>>> {
        try {
            return std::forward<Read>(read)();
        } catch (const SqlError &) {
            throw;
        } catch (const RowMappingError &e) {
            omit(id, e.table(), e.column(), e.reason());
        } catch (const PdvError &e) {
            omit(id, QString(), QString(), e.message());
        }
        return std::nullopt;
    }
    /// Leaves out a row that was read but can't be used (one it points to is missing).
    void omit(const QString &rowId, const QString &table, const QString &column, const QString &reason);
    /// Counts the omissions of another read into this one (a list made of several reads).
    void add(const RowOmissions &other) { m_count += other.m_count; }

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] const QString &table() const { return m_table; }
    /// The table, row, column and reason of the last row left out, as logged.
    [[nodiscard]] const QString &lastOmission() const { return m_last; }

private:
    [[nodiscard]] QString idOf(const SqlRow &row);

    QString m_table;
    Reading m_reading;
    QString m_last;
    int m_count = 0;
    /// Where the id sits in the rows of the last statement (the same names list means the same columns).
    std::shared_ptr<const QStringList> m_names;
    int m_idIndex = -1;
};

/// What `read` makes of one record read on its own (a product by its code, a complement group by its id).
/// A record that can't be read is logged as a list's row is and fails with UnreadableRecordError, whose
/// message names it for the operator (unreadableRecordText of `kind` and `which`); the database's own
/// errors pass unchanged.
template <class Read>
auto readRecord(const QString &table, const QString &id, OmittedRows kind, const QString &which, Read &&read)
    -> std::decay_t<std::invoke_result_t<Read>> {
    RowOmissions omissions(table, RowOmissions::Reading::Record);
    auto value = omissions.tryReadRow(id, std::forward<Read>(read));
    if (!value) throw UnreadableRecordError(unreadableRecordText(kind, which), omissions.lastOmission());
    return std::move(*value);
}

} // namespace pdv::sql
