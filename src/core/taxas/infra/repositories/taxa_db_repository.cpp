/*
 * Reads the fees with one joined query, then filters the rows in memory. The ids are looked up
 * inside the job given to the database, so they are those of the moment it runs. Rows arrive
 * sorted by name and pass the duplicate check, the mapper and the two filters in that order; what
 * is left keeps the order of the query.
 */
#include "core/taxas/infra/repositories/taxa_db_repository.h"

#include "core/taxas/application/taxa_mapper.h"
#include "core/taxas/infra/models/taxa_row.h"
#include "database/local_db/app_database.h"
#include "shared/sql/query.h"

#include <QSet>

namespace pdv {

TaxaDbRepository::TaxaDbRepository(std::shared_ptr<AppDatabase> database, IdSource empresaId, IdSource terminalId)
    : m_db(std::move(database)), m_empresaId(std::move(empresaId)), m_terminalId(std::move(terminalId)) {}

QCoro::Task<std::vector<TaxaEntity>> TaxaDbRepository::findManyTaxas(bool ativo, std::optional<bool> automatico) {
    return m_db->run([this, ativo, &automatico](sql::Connection &c) {
        // The terminal first: before the terminal context is loaded, its error is the one to report.
        const QString terminalId = m_terminalId();
        const QString empresaId = m_empresaId();
        const QString taxa = m_db->taxa().actualTableName();
        const QString terminal = m_db->taxaTerminal().actualTableName();
        const auto column = [](const QString &table, const char *name) {
            return sql::ColumnRef(table, QString::fromLatin1(name));
        };
        const sql::Condition where = column(taxa, "empresa_id").sqlEquals(empresaId) &&
                                     column(terminal, "empresa_id").sqlEquals(empresaId) &&
                                     column(terminal, "terminal_id").sqlEquals(terminalId);
        // The join matches the company as well as the fee id, so terminal settings attach only to
        // a fee of their own company.
        const QString text = QStringLiteral("SELECT ") + m_db->taxa().joinColumnsSql() + QStringLiteral(", ") +
                             m_db->taxaTerminal().joinColumnsSql() + QStringLiteral(" FROM ") +
                             sql::quoteIdentifier(taxa) + QStringLiteral(" INNER JOIN ") +
                             sql::quoteIdentifier(terminal) + QStringLiteral(" ON ") +
                             column(terminal, "taxa_id").sql() + QStringLiteral(" = ") + column(taxa, "id").sql() +
                             QStringLiteral(" AND ") + column(terminal, "empresa_id").sql() + QStringLiteral(" = ") +
                             column(taxa, "empresa_id").sql() + QStringLiteral(" WHERE ") + where.sql() +
                             QStringLiteral(" ORDER BY ") + column(taxa, "nome").asc().sql;
        std::vector<TaxaEntity> taxas;
        QSet<QString> vistas;
        for (const auto &row : c.select(text, where.params())) {
            const TaxaRow stored{m_db->taxa().map(row, taxa), m_db->taxaTerminal().map(row, terminal)};
            // A fee set up twice for this terminal counts once, as its first row says.
            if (vistas.contains(stored.taxa.id)) continue;
            // Marked before the filters run: when the first row of a fee is inactive, a second,
            // active row does not bring the fee back.
            vistas.insert(stored.taxa.id);
            const TaxaEntity entity = TaxaMapper::taxaFromRowToEntity(stored);
            // Compares the mapper's combined flag, so a fee active in the catalogue but switched
            // off on the terminal is returned when ativo is false.
            if (entity.ativo != ativo) continue;
            if (automatico && entity.automatico != *automatico) continue;
            taxas.push_back(entity);
        }
        return taxas;
    });
}

} // namespace pdv
