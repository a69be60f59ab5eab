#include "core/print/application/jobs/handlers/print_order_job_handler.h"

#include "core/job/domain/entities/job_entity.h"
#include "core/print/application/jobs/print_job_payload.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <algorithm>

namespace pdv {

namespace {

// No line is left to send once finishEvent has stored the dispatch's answer, or when the save found no
// printer for any of them.
bool isFinished(const OrderPrintingJobEntity &event) {
    return !event.produtosPrinting.empty() &&
           std::none_of(event.produtosPrinting.begin(), event.produtosPrinting.end(),
                        [](const ProdutoPrintingEntity &linha) { return linha.pendente(); });
}

} // namespace

const QString PrintOrderJobHandler::tag = QStringLiteral("(PrintOrderJobHandler)");

PrintOrderJobHandler::PrintOrderJobHandler(FacadeFactory makeFacade, SyncFactory makeSync,
                                           EventsFactory makeLocalEvents)
    : m_makeFacade(std::move(makeFacade)), m_makeSync(std::move(makeSync)),
      m_makeLocalEvents(std::move(makeLocalEvents)) {}

QCoro::Task<> PrintOrderJobHandler::call(JobEntity job) {
    const Json payload = job.payload.json();
    const QString locationName = requiredPayloadText(payload, "persistenceLocation", tag);
    const bool removeRemoteRegistry = optionalPayloadBool(payload, "removeRemoteRegistry").value_or(false);
    const PersistenceLocation location = payloadPersistenceLocation(locationName, tag);
    const std::shared_ptr<OrderPrintFacade> facade = m_makeFacade(location);
    const std::shared_ptr<OrderPrintSyncFacade> sync = m_makeSync(location);
    const std::optional<Json> orderData = payloadOrderData(payload);
    const std::optional<QString> printingJobId = payloadPrintingJobId(payload);

    QString eventId;
    PrintingResults results;
    if (orderData && printingJobId) {
        // A job recovered after a restart may have dispatched its event already; sending it again would
        // print every ticket twice.
        const std::shared_ptr<OrderPrintingJobDbRepository> events = m_makeLocalEvents();
        const std::optional<OrderPrintingJobEntity> stored = co_await events->getPrintingJobById(*printingJobId);
        if (stored && isFinished(*stored)) {
            LogService::i(tag + QStringLiteral(" Evento ") + *printingJobId +
                          QStringLiteral(" já impresso; nada a reenviar"));
            co_return;
        }
        OrderPrintingJobEntity event = OrderPrintingJobEntity::fromJson(*orderData);
        // A run before this one was cut by a stop (it is counted when taken up again): its tickets may have
        // come out already, so these say they are a reprint.
        event.reimpressao = job.attempts > 0;
        results = co_await facade->printOrderData(event);
        eventId = *printingJobId;
    } else {
        const QString vendaId = requiredPayloadText(payload, "vendaId", tag);
        std::vector<OrderPrintingJobEntity> history = co_await sync->getHistory(vendaId);
        const OrderPrintingJobEntity event = co_await facade->generateOrderDataByVendaId(vendaId, std::move(history));
        if (event.produtosPrinting.empty()) co_return;
        OrderPrintingJobEntity stored = co_await sync->createPendingEvent(event, removeRemoteRegistry);
        stored.reimpressao = job.attempts > 0;
        results = co_await facade->printOrderData(stored);
        eventId = stored.id;
    }
    std::vector<std::pair<QString, QString>> responderam;
    for (const ProdutoPrintingEntity &linha : results.successes) {
        if (linha.impressoraId) responderam.emplace_back(*linha.impressoraId, linha.impressoraNome.value_or(QString()));
    }
    co_await sync->finishEvent(eventId, std::move(results));
    // A printer that had refused earlier tickets printed this one: offer the operator what it missed.
    if (!responderam.empty()) co_await anunciarImpressorasDeVolta(m_makeLocalEvents(), std::move(responderam));
}

} // namespace pdv
