/*
 * Keeps the log of reprints in the local database: it adds a row, lists the rows of given print
 * events and deletes those of closed sales. Each query runs inside AppDatabase::run on the
 * connection it hands over. Listing tolerates damaged rows, which are left out and counted in the
 * result.
 */
#include "core/print/infra/repositories/reprint_log_db_repository.h"

#include "database/local_db/app_database.h"
#include "shared/sql/row_omissions.h"

namespace pdv {

ReprintLogDbRepository::ReprintLogDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<> ReprintLogDbRepository::create(ReprintLogEntity log) {
    return m_db->run([&](sql::Connection &c) {
        m_db->reprintLog().insert(c, ReprintLogCompanion::insert(log.id, log.orderPrintingJobId, log.nomeResponsavel,
                                                                 log.impressoraNome, log.dataReimpressao, log.vendaId,
                                                                 log.usuarioResponsavelId, log.impressoraId));
    });
}

QCoro::Task<ReadList<ReprintLogEntity>> ReprintLogDbRepository::findMany(std::vector<QString> eventIds) {
    if (eventIds.empty()) {
        ReadList<ReprintLogEntity> none;
        // The kind is set on the empty result too, so it is labelled like one that came from a
        // query.
        none.kind = OmittedRows::Reimpressao;
        return sql::detail::readyTask(std::move(none));
    }
    return m_db->run([&](sql::Connection &c) {
        // One placeholder per id, so three ids give "IN (?,?,?)". The ids are bound as parameters
        // and never become part of the SQL text.
        QStringList marks;
        sql::SqlParams params;
        for (const QString &id : eventIds) {
            marks << QStringLiteral("?");
            params.emplace_back(id);
        }
        ReadList<ReprintLogEntity> logs;
        logs.kind = OmittedRows::Reimpressao;
        // Newest reprint first; rows with the same date are ordered by the higher rowid, which
        // keeps the order stable.
        const auto rows = m_db->reprintLog().info().select(
            c,
            QStringLiteral("WHERE order_printing_job_id IN (%1) ORDER BY data_reimpressao DESC, rowid DESC")
                .arg(marks.join(QLatin1Char(','))),
            params);
        sql::RowOmissions omissions(QStringLiteral("reprint_log"));
        for (const sql::SqlRow &stored : rows) {
            auto row = omissions.tryRead(stored, [&] { return m_db->reprintLog().map(stored); });
            if (!row) continue;
            logs.push_back({row->id, row->orderPrintingJobId, row->vendaId, row->nomeResponsavel,
                            row->usuarioResponsavelId, row->impressoraNome, row->impressoraId, row->dataReimpressao});
        }
        logs.omitted = omissions.count();
        return logs;
    });
}

// The rows are found through order_printing_job, so this has to run before the events themselves
// are deleted: afterwards the subquery no longer selects them and their log rows would stay.
// Events with an unresolved falha_impressao keep their log.
QCoro::Task<int> ReprintLogDbRepository::deleteForClosedVendas() {
    return m_db->run([&](sql::Connection &c) {
        return int(m_db->reprintLog().deleteWhere(
            c, QStringLiteral("order_printing_job_id IN (SELECT id FROM order_printing_job WHERE venda_id IN "
                              "(SELECT id FROM venda WHERE data_cancelamento IS NOT NULL OR data_finalizacao IS NOT "
                              "NULL) AND id NOT IN (SELECT order_printing_job_id FROM falha_impressao WHERE "
                              "resolucao IS NULL))")));
    });
}

} // namespace pdv
