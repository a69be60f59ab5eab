/*
 * Stores order-print events as a tree of event, lines, complements and notes, beside the failures
 * that wait for the operator. An event is first written with its lines; the outcome of printing
 * later replaces those lines and opens one failure per printer, which is then ended as printed or
 * dismissed. Reading puts the tree together again and leaves out an event that has an unreadable
 * part. The helpers that take a connection work inside the caller's run or transaction, so a
 * clearing and the writes that follow it stand or fall together. Deletions go from the children
 * up, because the parents' rows are what finds them.
 */
#include "core/print/infra/repositories/order_printing_job_db_repository.h"

#include "core/print/domain/value_objects/print_row_id.h"
#include "core/print/infra/models/order_printing_job_row.h"
#include "database/local_db/app_database.h"
#include "shared/sql/row_omissions.h"

#include <QHash>
#include <QSet>

namespace pdv {

namespace {

QString newRowId() { return newPrintRowId(); }

// Turns the values into bound parameters, with the whole list repeated `times` over for a
// statement that has the same placeholders more than once: {a, b} with 2 gives a, b, a, b.
sql::SqlParams bound(const std::vector<QString> &values, int times = 1) {
    sql::SqlParams params;
    for (int i = 0; i < times; ++i) {
        for (const QString &value : values) params.emplace_back(value);
    }
    return params;
}

// Events of sales finalized or cancelled on this terminal, but for those whose failed print the operator
// has not yet printed or dismissed: the kitchen may still need them.
const QString closedVendasJobIds = QStringLiteral(
    "SELECT id FROM order_printing_job WHERE venda_id IN "
    "(SELECT id FROM venda WHERE data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL) "
    "AND id NOT IN (SELECT order_printing_job_id FROM falha_impressao WHERE resolucao IS NULL)");

// An order print is of token tickets when the printer took the counter sale's lines in token mode.
const QString kPendingOrderFailuresSql = QStringLiteral(
    "SELECT f.id, f.order_printing_job_id, j.venda_id, f.impressora_id, f.impressora_nome, f.data_falha, "
    "j.codigo_venda, j.numero_mesa, j.tipo_venda, CASE WHEN j.tipo_venda = 'balcao' AND EXISTS (SELECT 1 FROM "
    "produto_printing p WHERE p.order_printing_job_id = f.order_printing_job_id AND p.impressora_id = f.impressora_id "
    "AND p.is_ficha = 1) THEN 'fichas' ELSE 'pedido' END AS tipo, '' AS rotulo, 0 AS fonte, f.rowid AS ordem "
    "FROM falha_impressao f JOIN order_printing_job j ON j.id = f.order_printing_job_id WHERE f.resolucao IS NULL");
// Gives the same thirteen columns in the same order as the query above, because UNION ALL matches
// them by position and pendingFailures reads them by index. What a refused print lacks is filled
// with '' or NULL. A column added to one query must be added to the other at the same place.
const QString kPendingRefusedPrintsSql = QStringLiteral(
    "SELECT r.id, '', '', r.impressora_id, r.impressora_nome, r.data_falha, '', NULL, '', r.tipo, r.rotulo, "
    "1 AS fonte, r.rowid AS ordem FROM impressao_recusada r WHERE r.resolucao IS NULL");

} // namespace

// m_newId makes the ids of complement and note rows. Lines and failures have ids built from their
// event and printer instead, so that the same one can be found again.
OrderPrintingJobDbRepository::OrderPrintingJobDbRepository(std::shared_ptr<AppDatabase> database, IdSource newId)
    : m_db(std::move(database)), m_newId(newId ? std::move(newId) : IdSource(&newRowId)) {}

// The id is built from its parts: event E1, line L1 and printer P1 give "E1_L1_P1", so a line sent
// to two printers has two rows. Without a printer it ends in "_sem_impressora" or "_pending", and
// a line's id therefore changes once its printer is known.
QString OrderPrintingJobDbRepository::produtoPrintingRowId(const QString &eventId, const ProdutoPrintingEntity &linha) {
    QString suffix = QStringLiteral("_pending");
    if (linha.impressoraId) suffix = QLatin1Char('_') + *linha.impressoraId;
    else if (linha.semImpressora()) suffix = QStringLiteral("_sem_impressora");
    return eventId + QLatin1Char('_') + linha.produtoLancadoId + suffix;
}

// Two entries with the same event, line and printer meet in one row, with the later values. Their
// complements and notes would add up instead, as those ids are new at each call, so the event's
// earlier children must be cleared before this runs.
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

// jobIdsSql goes into the statements as SQL text, inside IN (...): either a "?" for one event or a
// whole SELECT. Values belong in params, which are bound anew for each of the three deletions.
void OrderPrintingJobDbRepository::deleteChildrenByJobIds(sql::Connection &c, const QString &jobIdsSql,
                                                          const std::vector<QString> &params) {
    const QString lineIds =
        QStringLiteral("produto_printing_id IN (SELECT id FROM produto_printing WHERE order_printing_job_id IN (%1))")
            .arg(jobIdsSql);
    // Notes and complements go before the lines: their condition looks the line ids up in
    // produto_printing, and with the lines already deleted it would find none and leave these rows
    // behind.
    m_db->observacaoProdutoPrinting().deleteWhere(c, lineIds, bound(params));
    m_db->complementoPrinting().deleteWhere(c, lineIds, bound(params));
    m_db->produtoPrinting().deleteWhere(c, QStringLiteral("order_printing_job_id IN (%1)").arg(jobIdsSql),
                                        bound(params));
}

void OrderPrintingJobDbRepository::writePrintEvent(sql::Connection &c, const OrderPrintingJobEntity &event) {
    // A replaced event keeps nothing of its earlier version: complement and note rows have fresh ids,
    // so writing over them would double them. A new event (each save makes one) has nothing to clear.
    const bool stored = c.selectFirst(QStringLiteral("SELECT 1 FROM order_printing_job WHERE id = ?"), {event.id})
                            .has_value();
    // With "?" as the id list and the event's id as its parameter, the clearing touches this event
    // alone.
    if (stored) deleteChildrenByJobIds(c, QStringLiteral("?"), {event.id});
    m_db->orderPrintingJob().insertOrReplace(
        c, OrderPrintingJobCompanion::insert(event.id, event.vendaId, event.codigoVenda, enumName(event.tipoVenda),
                                             event.nomeUsuarioPdvResponsavel, event.senha, event.numeroMesa,
                                             event.identificacao, event.dataImpressao));
    // The lines come after the event row and carry its id, which is how readEvents finds them.
    insertLines(c, event.id, event.produtosPrinting);
}

// The transaction keeps a half-written event from being stored: if a line fails to insert, the
// event row and any clearing before it are undone too.
QCoro::Task<OrderPrintingJobEntity> OrderPrintingJobDbRepository::createPrintEvent(OrderPrintingJobEntity event) {
    return m_db->transaction([&](sql::Connection &c) {
        writePrintEvent(c, event);
        return event;
    });
}

// Reads with at most four queries, however many events match: events, lines, complements and
// notes, joined afterwards in memory by id. `where` is a condition on order_printing_job and is
// used in all four, so it must make sense inside a subquery on that table, and params are bound
// again for each.
ReadList<OrderPrintingJobEntity> OrderPrintingJobDbRepository::readEvents(sql::Connection &c, const QString &where,
                                                                        const std::vector<QString> &params) {
    ReadList<OrderPrintingJobEntity> events;
    events.kind = OmittedRows::Impressao;
    const auto jobs = m_db->orderPrintingJob().info().select(
        c, QStringLiteral("WHERE %1 ORDER BY data_impressao ASC, rowid ASC").arg(where), bound(params));
    if (jobs.empty()) return events;

    // An event with a line, complement or note that can't be read is left out whole: a card missing part
    // of what went to the kitchen would say it printed less than it did. The faulty row is logged under
    // its own table; the event is counted once.
    QSet<QString> ilegiveis;
    const QString jobIds = QStringLiteral("SELECT id FROM order_printing_job WHERE %1").arg(where);
    // Leads from a line to its event, so that an unreadable complement or note, which names just
    // its line, can still rule out the right event.
    QHash<QString, QString> eventoDaLinha;
    std::vector<ProdutoPrintingData> linhas;
    {
        sql::RowOmissions omissions(QStringLiteral("produto_printing"));
        for (const sql::SqlRow &row : m_db->produtoPrinting().info().select(
                 c, QStringLiteral("WHERE order_printing_job_id IN (%1)").arg(jobIds), bound(params))) {
            auto linha = omissions.tryRead(row, [&] { return m_db->produtoPrinting().map(row); });
            if (linha) {
                eventoDaLinha.insert(linha->id, linha->orderPrintingJobId);
                linhas.push_back(std::move(*linha));
            } else {
                // The line could not be mapped, so its event's id is taken from the raw row.
                ilegiveis.insert(row.at(QStringLiteral("order_printing_job_id")).toText());
            }
        }
    }
    QHash<QString, std::vector<ComplementoPrintingData>> complementos;
    QHash<QString, std::vector<ObservacaoProdutoPrintingData>> observacoes;
    // With no readable line there is nothing to attach children to, and an event whose lines all
    // failed is already in ilegiveis.
    if (!linhas.empty()) {
        const QString ofLines =
            QStringLiteral("WHERE produto_printing_id IN (SELECT id FROM produto_printing WHERE order_printing_job_id "
                           "IN (%1)) ")
                .arg(jobIds);
        // A child row names its line; a line left out above is not among the readable ones, but its event
        // is already left out.
        const auto eventoDe = [&eventoDaLinha](const sql::SqlRow &row) {
            return eventoDaLinha.value(row.at(QStringLiteral("produto_printing_id")).toText());
        };
        sql::RowOmissions complementosOmitidos(QStringLiteral("complemento_printing"));
        for (const sql::SqlRow &row : m_db->complementoPrinting().info().select(
                 c, ofLines + QStringLiteral("ORDER BY nome ASC"), bound(params))) {
            auto complemento = complementosOmitidos.tryRead(row, [&] { return m_db->complementoPrinting().map(row); });
            // Rows arrive sorted by name, so each line's list is in that order without a further
            // sort.
            if (complemento) complementos[complemento->produtoPrintingId].push_back(std::move(*complemento));
            else ilegiveis.insert(eventoDe(row));
        }
        sql::RowOmissions observacoesOmitidas(QStringLiteral("observacao_produto_printing"));
        for (const sql::SqlRow &row : m_db->observacaoProdutoPrinting().info().select(
                 c, ofLines + QStringLiteral("ORDER BY observacao ASC"), bound(params))) {
            auto observacao =
                observacoesOmitidas.tryRead(row, [&] { return m_db->observacaoProdutoPrinting().map(row); });
            if (observacao) observacoes[observacao->produtoPrintingId].push_back(std::move(*observacao));
            else ilegiveis.insert(eventoDe(row));
        }
    }

    QHash<QString, std::vector<ProdutoPrintingRow>> linhasPorEvento;
    for (auto &linha : linhas) {
        // Both ids are copied first: the braces below are evaluated from left to right, so by the
        // time the complements and notes are looked up, `linha` has been moved from. A line
        // without complements or notes gets empty lists from value().
        const QString id = linha.id;
        const QString evento = linha.orderPrintingJobId;
        linhasPorEvento[evento].push_back({std::move(linha), complementos.value(id), observacoes.value(id)});
    }
    sql::RowOmissions omissions(QStringLiteral("order_printing_job"));
    int semPartes = 0;
    events.reserve(jobs.size());
    for (const sql::SqlRow &row : jobs) {
        auto job = omissions.tryRead(row, [&] { return m_db->orderPrintingJob().map(row); });
        if (!job) continue;
        // ilegiveis is a set of event ids, so an event with three unreadable notes still adds one
        // to semPartes.
        if (ilegiveis.contains(job->id)) {
            ++semPartes;
            continue;
        }
        // Copied before the move, as the id is needed for the lines and again for tryReadRow.
        const QString id = job->id;
        OrderPrintingJobRow stored{std::move(*job), linhasPorEvento.value(id)};
        // A kind of sale the terminal does not know fails the entity, not the read.
        auto event = omissions.tryReadRow(id, [&] { return OrderPrintingJobEntity::fromRow(stored); });
        if (event) events.push_back(std::move(*event));
    }
    // Adds the events that failed on their own to those ruled out by a part. Of five events, one
    // with an unreadable row and one with two unreadable notes give three in the list and omitted
    // = 2.
    events.omitted = omissions.count() + semPartes;
    return events;
}

QCoro::Task<ReadList<OrderPrintingJobEntity>> OrderPrintingJobDbRepository::findMany(std::optional<QString> vendaId,
                                                                                   std::optional<QString> tipoVenda) {
    return m_db->run([&](sql::Connection &c) {
        // The constant condition keeps the text valid with no filter: none gives "1", which
        // matches every event, and a sale alone gives "1 AND venda_id = ?". Parameters are pushed
        // in the order of their placeholders.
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
        return readEvents(c, conditions.join(QStringLiteral(" AND ")), params);
    });
}

QCoro::Task<std::optional<OrderPrintingJobEntity>> OrderPrintingJobDbRepository::getPrintingJobById(QString id) {
    return m_db->run([&](sql::Connection &c) -> std::optional<OrderPrintingJobEntity> {
        // An empty list alone doesn't tell an absent event from an unreadable one; the omitted
        // count does, and is looked at first.
        ReadList<OrderPrintingJobEntity> events = readEvents(c, QStringLiteral("id = ?"), {id});
        if (events.omitted > 0) {
            // The row was found but not read: it is there, and saying it is missing would be wrong.
            throw sql::UnreadableRecordError(unreadableRecordText(OmittedRows::Impressao),
                                             QStringLiteral("evento de impressão ") + id);
        }
        if (events.empty()) return std::nullopt;
        return std::move(events.front());
    });
}

// Finds events since the given time that still have a line with neither printer nor result, no
// print_order job, and a sale that is still open. The IS NOT NULL tests inside the job subqueries
// matter: in SQL, NOT IN over a list that holds a NULL is never true, so a single job without that
// payload field would hide all the events.
QCoro::Task<std::vector<OrderPrintingJobEntity>> OrderPrintingJobDbRepository::findEventsWithoutJob(QDateTime since) {
    return m_db->run([&](sql::Connection &c) {
        // A job names its event, or, when it works the order out as it runs, only its sale. Whatever its
        // status: a job that ran has printed what it could, and what it left unsent is not sent again.
        const QString where = QStringLiteral(
            "data_impressao >= CAST(? AS INTEGER) "
            "AND id IN (SELECT order_printing_job_id FROM produto_printing WHERE impressora_id IS NULL "
            "AND success IS NULL) "
            "AND id NOT IN (SELECT json_extract(payload, '$.printingJobId') FROM jobs WHERE \"key\" = 'print_order' "
            "AND json_extract(payload, '$.printingJobId') IS NOT NULL) "
            "AND venda_id NOT IN (SELECT json_extract(payload, '$.vendaId') FROM jobs WHERE \"key\" = 'print_order' "
            "AND json_extract(payload, '$.printingJobId') IS NULL AND json_extract(payload, '$.vendaId') IS NOT NULL) "
            "AND venda_id NOT IN (SELECT id FROM venda WHERE data_finalizacao IS NOT NULL OR "
            "data_cancelamento IS NOT NULL)");
        // An event that can't be read is left out (and logged): the others are taken up all the same.
        std::vector<OrderPrintingJobEntity> events =
            readEvents(c, where, {QString::number(since.toSecsSinceEpoch())});
        return events;
    });
}

// The three lists together become the event's new lines. A stored line that is in none of them is
// gone afterwards, so the caller must pass the outcome of the whole event.
QCoro::Task<> OrderPrintingJobDbRepository::updatePrintEventResult(std::vector<ProdutoPrintingEntity> successes,
                                                                   QString eventId,
                                                                   std::vector<ProdutoPrintingEntity> failures,
                                                                   std::vector<ProdutoPrintingEntity> semImpressora) {
    std::vector<ProdutoPrintingEntity> linhas = std::move(successes);
    // Copied, not moved: the failures are recorded for the operator after the lines are written.
    linhas.insert(linhas.end(), failures.begin(), failures.end());
    // Kept with the event: the next order of the sale counts them as sent.
    linhas.insert(linhas.end(), semImpressora.begin(), semImpressora.end());
    // With no outcome at all the stored lines are left alone; going on would delete them and write
    // nothing in their place.
    if (linhas.empty()) return sql::detail::readyTask();
    return m_db->transaction([&](sql::Connection &c) {
        // Writing over the old rows would not be enough: a line stored as "E1_L1_pending" comes
        // back as "E1_L1_P1", and without this deletion both would remain.
        deleteChildrenByJobIds(c, QStringLiteral("?"), {eventId});
        insertLines(c, eventId, linhas);
        recordFailures(c, eventId, failures);
    });
}

// Opens one failure per printer, not per line: three failed lines on P1 and one on P2 make two
// failures. It needs the event to be stored already, since the failure takes its date from there.
void OrderPrintingJobDbRepository::recordFailures(sql::Connection &c, const QString &eventId,
                                                  const std::vector<ProdutoPrintingEntity> &failures) {
    if (failures.empty()) return;
    const auto quando = c.selectFirst(QStringLiteral("SELECT data_impressao FROM order_printing_job WHERE id = ?"),
                                      {eventId});
    // The failure carries the event's print time; the current time stands in when the event isn't
    // found or has no date.
    const QDateTime dataFalha = quando && !quando->at(0).isNull()
                                    ? QDateTime::fromSecsSinceEpoch(quando->at(0).toInt(), Qt::LocalTime)
                                    : QDateTime::currentDateTime();
    QSet<QString> vistas;
    for (const ProdutoPrintingEntity &linha : failures) {
        // A line without a printer has nothing to be listed under, and a printer already seen in
        // this call has its failure.
        if (!linha.impressoraId || vistas.contains(*linha.impressoraId)) continue;
        vistas.insert(*linha.impressoraId);
        const QString id = falhaId(eventId, *linha.impressoraId);
        // A failure of this event on this printer already told stays as it is (printed or dismissed).
        if (!m_db->falhaImpressao().select(c, QStringLiteral("WHERE id = ?"), {id}).empty()) continue;
        FalhaImpressaoCompanion falha;
        falha.id = id;
        falha.orderPrintingJobId = eventId;
        falha.impressoraId = *linha.impressoraId;
        falha.impressoraNome = linha.impressoraNome.value_or(QString());
        falha.dataFalha = dataFalha;
        m_db->falhaImpressao().insert(c, falha);
    }
}

// Built from event and printer, "E1_P1", so there is one failure for the pair and recordFailures
// can look for it before inserting.
QString OrderPrintingJobDbRepository::falhaId(const QString &eventId, const QString &impressoraId) {
    return eventId + QLatin1Char('_') + impressoraId;
}

// Joins the waiting failures of order prints with the waiting refused prints. Without a printer it
// gives those of all printers.
std::vector<FalhaImpressaoPendente> OrderPrintingJobDbRepository::pendingFailures(
    AppDatabase &, sql::Connection &c, const std::optional<QString> &impressoraId) {
    sql::SqlParams params;
    QString orders = kPendingOrderFailuresSql;
    QString others = kPendingRefusedPrintsSql;
    // Both queries end in a WHERE clause, so the filter can be added with AND. Each has a
    // placeholder of its own, hence the same id twice.
    if (impressoraId) {
        orders += QStringLiteral(" AND f.impressora_id = ?");
        others += QStringLiteral(" AND r.impressora_id = ?");
        params.emplace_back(*impressoraId);
        params.emplace_back(*impressoraId);
    }
    // Column 6 is the failure's date. For equal dates, fonte puts order failures (0) before
    // refused prints (1), and the rowid then orders the rows of one table.
    const QString sqlText = orders + QStringLiteral(" UNION ALL ") + others +
                            QStringLiteral(" ORDER BY 6 ASC, fonte ASC, ordem ASC");
    std::vector<FalhaImpressaoPendente> pendentes;
    for (const auto &row : c.select(sqlText, params)) {
        FalhaImpressaoPendente p;
        p.id = row.at(0).toText();
        p.eventId = row.at(1).toText();
        p.vendaId = row.at(2).toText();
        p.impressoraId = row.at(3).toText();
        p.impressoraNome = row.at(4).toText();
        p.dataFalha = QDateTime::fromSecsSinceEpoch(row.at(5).toInt(), Qt::LocalTime);
        p.codigoVenda = row.at(6).toText();
        // A null table number stays unset, which is kept apart from a stored text.
        if (!row.at(7).isNull()) p.numeroMesa = row.at(7).toText();
        p.tipoVenda = row.at(8).toText();
        p.tipo = tipoImpressaoFromName(row.at(9).toText()).value_or(TipoImpressao::comprovante);
        p.rotulo = row.at(10).toText();
        // Order failures come out of the query with an empty label and get one made from the
        // sale's kind, table and code. A refused print keeps the label it was stored with.
        if (p.rotulo.isEmpty()) p.rotulo = rotuloDaVenda(p.tipoVenda, p.numeroMesa, p.codigoVenda);
        pendentes.push_back(std::move(p));
    }
    return pendentes;
}

QCoro::Task<std::vector<FalhaImpressaoPendente>>
OrderPrintingJobDbRepository::findPendingFailures(std::optional<QString> impressoraId) {
    return m_db->run([&](sql::Connection &c) { return pendingFailures(*m_db, c, impressoraId); });
}

// Ends a waiting failure and gives false, with nothing written, when the id is unknown or already
// ended. The look-up, the ending and the change to the lines share one transaction, so a failure
// can't be marked printed while its lines still count as failed.
QCoro::Task<bool> OrderPrintingJobDbRepository::resolveFailure(QString falhaId, ResolucaoFalha resolucao,
                                                               QDateTime quando, std::optional<QString> usuarioId,
                                                               std::optional<QString> usuarioNome) {
    return m_db->transaction([&](sql::Connection &c) {
        const auto rows =
            m_db->falhaImpressao().select(c, QStringLiteral("WHERE id = ? AND resolucao IS NULL"), {falhaId});
        if (rows.empty()) return false;
        FalhaImpressaoCompanion fim;
        fim.resolucao = std::optional<QString>(resolucao == ResolucaoFalha::impressa ? QStringLiteral("impressa")
                                                                                      : QStringLiteral("dispensada"));
        fim.dataResolucao = std::optional<QDateTime>(quando);
        fim.resolvidoPorId = usuarioId;
        fim.resolvidoPorNome = usuarioNome;
        m_db->falhaImpressao().update(c, fim, QStringLiteral("id = ?"), {falhaId});
        // Printed by the operator after all: this event's failed lines on this printer turn to
        // success, while its lines on other printers keep their result. A dismissal leaves the
        // lines as failed.
        if (resolucao == ResolucaoFalha::impressa) {
            c.execute(QStringLiteral("UPDATE produto_printing SET success = 1 WHERE order_printing_job_id = ? AND "
                                     "impressora_id = ? AND success = 0"),
                      {rows.front().orderPrintingJobId, rows.front().impressoraId});
        }
        return true;
    });
}

// Gives the number of events deleted, not counting lines or failures.
QCoro::Task<int> OrderPrintingJobDbRepository::deleteForClosedVendas() {
    return m_db->transaction([&](sql::Connection &c) {
        // closedVendasJobIds is evaluated anew by each statement, so the order matters. This one
        // removes failures that are already ended, as an event with a waiting one isn't in the
        // set, and so the set stays the same for the next steps. The events themselves go last,
        // because the set is read from their table.
        m_db->falhaImpressao().deleteWhere(c, QStringLiteral("order_printing_job_id IN (%1)").arg(closedVendasJobIds));
        deleteChildrenByJobIds(c, closedVendasJobIds, {});
        return int(m_db->orderPrintingJob().deleteWhere(c, QStringLiteral("id IN (%1)").arg(closedVendasJobIds)));
    });
}

} // namespace pdv
