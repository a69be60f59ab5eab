/*
 * Stores print events, reads them back as a sale's history and records the outcome of a print. An
 * event is first created as pending, then dispatched elsewhere, and finishEvent replaces its lines
 * with the results under the same event id. Whether the sale is remote is fixed at construction
 * and decides where history is read and whether the server gets a copy.
 */
#include "core/print/application/services/order_print_sync_facade.h"

#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/sql/sql_error.h"

namespace pdv {

namespace {

// Holds the repository for as long as the deletion runs, whatever happens to the facade.
QCoro::Task<> deleteRemoteEvents(std::shared_ptr<PrintingJobsApiRepository> remote, QString vendaId) {
    co_await remote->deleteOrderPrintingByVendaId(std::move(vendaId));
}

} // namespace

// What was printed decides what is new: an event left out would send its lines to the kitchen again, so
// one that can't be read fails the history, naming it, rather than being left out.
QCoro::Task<std::vector<OrderPrintingJobEntity>> printedHistory(std::shared_ptr<OrderPrintingJobDbRepository> local,
                                                                QString vendaId) {
    // The list reports how many records it had to leave out, and that count is checked before the
    // events are used.
    QCoro::Task<ReadList<OrderPrintingJobEntity>> reading = local->findMany(vendaId);
    ReadList<OrderPrintingJobEntity> events = co_await std::move(reading);
    if (events.omitted > 0) {
        throw sql::UnreadableRecordError(unreadableRecordText(OmittedRows::Impressao),
                                         QStringLiteral("histórico de impressões da venda ") + vendaId);
    }
    std::vector<OrderPrintingJobEntity> lidos(std::move(events));
    co_return lidos;
}

// The clock is kept by reference and must outlive the facade.
OrderPrintSyncFacade::OrderPrintSyncFacade(std::shared_ptr<OrderPrintingJobDbRepository> local,
                                           std::shared_ptr<PrintingJobsApiRepository> remote, bool isRemote,
                                           const Clock &clock)
    : m_local(std::move(local)), m_remote(std::move(remote)), m_isRemote(isRemote), m_clock(clock) {}

QCoro::Task<OrderPrintingJobEntity> OrderPrintSyncFacade::createPendingEvent(OrderPrintingJobEntity event,
                                                                           bool removeRemoteRegistry) {
    // The stamped copy is what gets stored, posted and returned, so callers should go on with the
    // returned event, not the one they passed in.
    const OrderPrintingJobEntity pending = event.copyWith({.dataImpressao = m_clock.now()});
    (void)co_await m_local->createPrintEvent(pending);
    if (m_isRemote) {
        if (removeRemoteRegistry) {
            // The task owns its copy of the repository pointer and of the sale id, so it can
            // outlive this call and the facade. The new event is not posted in this case.
            detach(deleteRemoteEvents(m_remote, pending.vendaId), QStringLiteral("(IMPRESSOES)"));
        } else {
            (void)co_await m_remote->createPrintEvent(pending);
        }
    }
    co_return pending;
}

QCoro::Task<std::vector<OrderPrintingJobEntity>> OrderPrintSyncFacade::getHistory(QString vendaId) {
    // Just one source is read: for a remote sale the local events are not merged in, even though
    // createPendingEvent stores them here too.
    if (m_isRemote) return m_remote->findManyByVendaId(std::move(vendaId));
    return printedHistory(m_local, std::move(vendaId));
}

QCoro::Task<> OrderPrintSyncFacade::finishEvent(QString eventId, PrintingResults results) {
    // Empty results would otherwise replace the pending lines with nothing, and the event would
    // lose the quantities that the history counts.
    if (results.isEmpty()) co_return;
    co_await m_local->updatePrintEventResult(std::move(results.successes), std::move(eventId),
                                             std::move(results.failures), std::move(results.semImpressora));
}

} // namespace pdv
