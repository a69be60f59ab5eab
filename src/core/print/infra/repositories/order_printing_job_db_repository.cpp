#include "core/print/infra/repositories/order_printing_job_db_repository.h"

#include "core/print/infra/models/order_printing_job_row.h"
#include "database/local_db/app_database.h"

#include <QHash>
#include <QUuid>

namespace pdv {

namespace {

QString newUuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

sql::SqlParams bound(const std::vector<QString> &values, int times = 1) {
    sql::SqlParams params;
    for (int i = 0; i < times; ++i) {
        for (const QString &value : values) params.emplace_back(value);
    }
    return params;
}

// Events of sales finalized or cancelled on this terminal.
const QString closedVendasJobIds = QStringLiteral(
    "SELECT id FROM order_printing_job WHERE venda_id IN "
    "(SELECT id FROM venda WHERE data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)");

} // namespace

OrderPrintingJobDbRepository::OrderPrintingJobDbRepository(std::shared_ptr<AppDatabase> database, IdSource newId)
    : m_db(std::move(database)), m_newId(newId ? std::move(newId) : IdSource(&newUuidV4)) {}

QString OrderPrintingJobDbRepository::produtoPrintingRowId(const QString &eventId, const ProdutoPrintingEntity &linha) {
    return eventId + QLatin1Char('_') + linha.produtoLancadoId +
           (linha.impressoraId ? QLatin1Char('_') + *linha.impressoraId : QStringLiteral("_pending"));
}

void OrderPrintingJobDbRepository::insertLines(sql::Connection &c, const QString &eventId,
                                               const std::vector<ProdutoPrintingEntity> &linhas) {
    for (const ProdutoPrintingEntity &linha : linhas) {
        const QString rowId = produtoPrintingRowId(eventId, linha);
        m_db->produtoPrinting().insertOnConflictUpdate(
            c, ProdutoPrintingCompanion::insert(rowId, linha.produtoLancadoId, linha.produtoId, linha.nome,
                                                linha.quantidade, eventId, linha.valorUnitario, linha.success,
                                                linha.isFicha, linha.impressoraNome, linha.impressoraId));
        for (const ComplementoPrintingEntity &complemento : linha.complementosPrinting) {
            m_db->complementoPrinting().insertOnConflictUpdate(
                c, ComplementoPrintingCompanion::insert(m_newId(), complemento.complementoId, complemento.nome,
                                                        complemento.quantidade, complemento.tipoImpactoPreco, rowId));
        }
        for (const ObservacaoProdutoPrintingEntity &observacao : linha.observacoesProdutoPrinting) {
            m_db->observacaoProdutoPrinting().insertOnConflictUpdate(
                c, ObservacaoProdutoPrintingCompanion::insert(m_newId(), observacao.observacaoId, observacao.observacao,
                                                              rowId));
        }
    }
}

void OrderPrintingJobDbRepository::deleteChildrenByJobIds(sql::Connection &c, const QString &jobIdsSql,
                                                          const std::vector<QString> &params) {
    const QString lineIds =
        QStringLiteral("produto_printing_id IN (SELECT id FROM produto_printing WHERE order_printing_job_id IN (%1))")
            .arg(jobIdsSql);
    m_db->observacaoProdutoPrinting().deleteWhere(c, lineIds, bound(params));
    m_db->complementoPrinting().deleteWhere(c, lineIds, bound(params));
    m_db->produtoPrinting().deleteWhere(c, QStringLiteral("order_printing_job_id IN (%1)").arg(jobIdsSql),
                                        bound(params));
}

QCoro::Task<OrderPrintingJobEntity> OrderPrintingJobDbRepository::createPrintEvent(OrderPrintingJobEntity event) {
    return m_db->transaction([&](sql::Connection &c) {
        // A replaced event keeps nothing of its earlier version: complement and note rows have fresh ids,
        // so writing over them would double them.
        deleteChildrenByJobIds(c, QStringLiteral("?"), {event.id});
        m_db->orderPrintingJob().insertOrReplace(
            c, OrderPrintingJobCompanion::insert(event.id, event.vendaId, event.codigoVenda, enumName(event.tipoVenda),
                                                 event.nomeUsuarioPdvResponsavel, event.senha, event.numeroMesa,
                                                 event.identificacao, event.dataImpressao));
        insertLines(c, event.id, event.produtosPrinting);
        return event;
    });
}

std::vector<OrderPrintingJobRow> OrderPrintingJobDbRepository::readEvents(sql::Connection &c, const QString &where,
                                                                          const std::vector<QString> &params) {
    std::vector<OrderPrintingJobRow> events;
    const auto jobs = m_db->orderPrintingJob().select(
        c, QStringLiteral("WHERE %1 ORDER BY data_impressao ASC, rowid ASC").arg(where), bound(params));
    if (jobs.empty()) return events;

    const QString jobIds = QStringLiteral("SELECT id FROM order_printing_job WHERE %1").arg(where);
    const auto linhas = m_db->produtoPrinting().select(c, QStringLiteral("WHERE order_printing_job_id IN (%1)").arg(jobIds),
                                                       bound(params));
    QHash<QString, std::vector<ComplementoPrintingData>> complementos;
    QHash<QString, std::vector<ObservacaoProdutoPrintingData>> observacoes;
    if (!linhas.empty()) {
        const QString ofLines =
            QStringLiteral("WHERE produto_printing_id IN (SELECT id FROM produto_printing WHERE order_printing_job_id "
                           "IN (%1)) ")
                .arg(jobIds);
        for (auto &row : m_db->complementoPrinting().select(c, ofLines + QStringLiteral("ORDER BY nome ASC"),
                                                            bound(params))) {
            complementos[row.produtoPrintingId].push_back(std::move(row));
        }
        for (auto &row : m_db->observacaoProdutoPrinting().select(c, ofLines + QStringLiteral("ORDER BY observacao ASC"),
                                                                  bound(params))) {
            observacoes[row.produtoPrintingId].push_back(std::move(row));
        }
    }

    QHash<QString, std::vector<ProdutoPrintingRow>> linhasPorEvento;
    for (const auto &linha : linhas) {
        linhasPorEvento[linha.orderPrintingJobId].push_back(
            {linha, complementos.value(linha.id), observacoes.value(linha.id)});
    }
    events.reserve(jobs.size());
    for (const auto &job : jobs) events.push_back({job, linhasPorEvento.value(job.id)});
    return events;
}

QCoro::Task<std::vector<OrderPrintingJobEntity>> OrderPrintingJobDbRepository::findMany(std::optional<QString> vendaId,
                                                                                      std::optional<QString> tipoVenda) {
    return m_db->run([&](sql::Connection &c) {
        QStringList conditions{QStringLiteral("1")};
        std::vector<QString> params;
        if (vendaId) {
            conditions << QStringLiteral("venda_id = ?");
            params.push_back(*vendaId);
        }
        if (tipoVenda) {
            conditions << QStringLiteral("tipo_venda = ?");
            params.push_back(*tipoVenda);
        }
        std::vector<OrderPrintingJobEntity> events;
        for (const auto &row : readEvents(c, conditions.join(QStringLiteral(" AND ")), params)) {
            events.push_back(OrderPrintingJobEntity::fromRow(row));
        }
        return events;
    });
}

QCoro::Task<std::optional<OrderPrintingJobEntity>> OrderPrintingJobDbRepository::getPrintingJobById(QString id) {
    return m_db->run([&](sql::Connection &c) -> std::optional<OrderPrintingJobEntity> {
        const auto rows = readEvents(c, QStringLiteral("id = ?"), {id});
        if (rows.empty()) return std::nullopt;
        return OrderPrintingJobEntity::fromRow(rows.front());
    });
}

QCoro::Task<> OrderPrintingJobDbRepository::updatePrintEventResult(std::vector<ProdutoPrintingEntity> successes,
                                                                   QString eventId,
                                                                   std::vector<ProdutoPrintingEntity> failures) {
    std::vector<ProdutoPrintingEntity> linhas = std::move(successes);
    linhas.insert(linhas.end(), std::make_move_iterator(failures.begin()), std::make_move_iterator(failures.end()));
    if (linhas.empty()) return sql::detail::readyTask();
    return m_db->transaction([&](sql::Connection &c) {
        deleteChildrenByJobIds(c, QStringLiteral("?"), {eventId});
        insertLines(c, eventId, linhas);
    });
}

QCoro::Task<int> OrderPrintingJobDbRepository::deleteForClosedVendas() {
    return m_db->transaction([&](sql::Connection &c) {
        deleteChildrenByJobIds(c, closedVendasJobIds, {});
        return int(m_db->orderPrintingJob().deleteWhere(c, QStringLiteral("id IN (%1)").arg(closedVendasJobIds)));
    });
}

} // namespace pdv
