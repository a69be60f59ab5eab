/*
 * Watches the newest fiscal summary of each requested sale in the local database. The ids become
 * one IN query over resumo_fiscal, whose ordered rows are then reduced to one per sale. A failure
 * while reading travels inside the emitted value, as its exception, instead of being thrown out of
 * the query.
 */
#include "core/fiscal/infra/repositories/fiscal_db_repository.h"

#include "core/fiscal/infra/mappers/resumo_fiscal_row_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

/// Newest first within each sale, so the first row met for a sale is the one kept.
ResumosFiscaisPorVenda resumosFiscaisOf(const std::vector<ResumoFiscalData> &rows) {
    ResumosFiscaisPorVenda out;
    for (const ResumoFiscalData &row : rows) {
        // Of two rows for one sale, dated 10:05 and 10:00, the 10:05 one stays. The older row is
        // not even mapped, so a bad date in it does no harm.
        if (!row.vendaPosId || out.resumos.contains(*row.vendaPosId)) continue;
        out.resumos.insert(*row.vendaPosId, resumoFiscalFromRow(row));
    }
    return out;
}

} // namespace

FiscalDbRepository::FiscalDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

Stream<ResumosFiscaisPorVenda> FiscalDbRepository::watchResumoFiscalByVendaIds(QStringList vendaIds) {
    // With no ids there is nothing to query, so one empty result is emitted. It is posted to the
    // event loop, so the listener is not called while the subscription is still being made.
    if (vendaIds.isEmpty()) {
        return Stream<ResumosFiscaisPorVenda>([](Stream<ResumosFiscaisPorVenda>::Listener listener) {
            // Shared with the Subscription: cancelling before the posted call runs keeps the
            // listener silent.
            auto active = std::make_shared<bool>(true);
            detail::postToEventLoop([active, listener = std::move(listener)] {
                if (*active) listener(ResumosFiscaisPorVenda{});
            });
            return Subscription([active] { *active = false; });
        });
    }
    // One mark and one parameter per id, added together so their counts agree: three ids give
    // "?,?,?" and three bound values.
    QStringList marks;
    sql::SqlParams params;
    params.reserve(size_t(vendaIds.size()));
    for (const QString &id : vendaIds) {
        marks << QStringLiteral("?");
        params.emplace_back(id);
    }
    const QString tail = QStringLiteral("WHERE \"venda_pos_id\" IN (%1) ORDER BY \"venda_pos_id\" ASC, "
                                        "\"data_criacao\" DESC")
                             .arg(marks.join(u','));
    // Held weakly, so the query function does not keep the database alive; once it is gone, the
    // query yields a StateError.
    const std::weak_ptr<AppDatabase> weak = m_db;
    return m_db->watch<ResumosFiscaisPorVenda>(
        {QStringLiteral("resumo_fiscal")}, [weak, tail, params](sql::Connection &c) {
            try {
                const auto db = weak.lock();
                if (!db) throw StateError(QStringLiteral("Banco de dados fechado"));
                return resumosFiscaisOf(db->resumoFiscal().select(c, tail, params));
            } catch (...) {
                return ResumosFiscaisPorVenda{{}, std::current_exception()};
            }
        });
}

} // namespace pdv
