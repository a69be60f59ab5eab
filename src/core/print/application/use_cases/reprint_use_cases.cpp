/*
 * Serves the print history: two lookups pass straight through to their repositories, and one
 * action sends a group's lines to its printer again. The reprint checks the user, loads the event
 * and the printer, sends a copy of the event holding only the group's items, then stores a log.
 * Printers are released on both outcomes, and only a success goes on to announce that the printer
 * answered. The stored event is not written to.
 */
#include "core/print/application/use_cases/reprint_use_cases.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/domain/ports/i_order_print_service.h"
#include "core/print/domain/ports/reprint_log_repository.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QUuid>

namespace pdv {

namespace {

QString newReprintLogId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

FindManyPrintingJobsUseCase::FindManyPrintingJobsUseCase(std::shared_ptr<OrderPrintingJobDbRepository> events)
    : m_events(std::move(events)) {}

QCoro::Task<ReadList<OrderPrintingJobEntity>> FindManyPrintingJobsUseCase::execute(std::optional<QString> tipoVenda,
                                                                                    std::optional<QString> vendaId) {
    // Not a coroutine: the repository's result is handed on directly. The arguments swap places,
    // as findMany takes the sale id first; both are optional strings, so the compiler would not
    // notice a mix-up.
    return m_events->findMany(std::move(vendaId), std::move(tipoVenda));
}

FindManyReprintLogsUseCase::FindManyReprintLogsUseCase(std::shared_ptr<ReprintLogRepository> logs)
    : m_logs(std::move(logs)) {}

QCoro::Task<ReadList<ReprintLogEntity>> FindManyReprintLogsUseCase::execute(std::vector<QString> eventIds) {
    return m_logs->findMany(std::move(eventIds));
}

ReprintOrderJobUseCase::ReprintOrderJobUseCase(std::shared_ptr<OrderPrintingJobDbRepository> events,
                                               std::shared_ptr<ReprintLogRepository> logs,
                                               std::shared_ptr<ImpressoraDataProvider> impressoras,
                                               std::shared_ptr<IOrderPrintService> printService,
                                               std::shared_ptr<UsuarioPdvDataProvider> usuarios, const Clock &clock,
                                               IdSource newId)
    : UserPolicyAuthorizer(std::move(usuarios), std::make_shared<CanReimprimirPolicy>()),
      m_events(std::move(events)), m_logs(std::move(logs)), m_impressoras(std::move(impressoras)),
      m_printService(std::move(printService)), m_clock(clock),
      m_newId(newId ? std::move(newId) : IdSource(&newReprintLogId)) {}

QCoro::Task<> ReprintOrderJobUseCase::execute(PrinterJobGroup group, QString eventId, UsuarioPdvEntity usuario) {
    if (!authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    const std::optional<OrderPrintingJobEntity> event = co_await m_events->getPrintingJobById(eventId);
    if (!event) throw NotFoundDomainError(QStringLiteral("Evento de impressão não encontrado: ") + eventId);
    // Outside the try: a failure up to this point reaches the caller without the error log line or
    // the printer release, as no driver has been requested yet.
    const ImpressoraEntity impressora = co_await m_impressoras->getByIdentifier(group.impressoraId);
    // The copy keeps the event's other fields and swaps in this group's items, so an event with
    // lines for two printers reprints only the chosen printer's share.
    const OrderPrintingJobEntity copia = event->copyWith({.produtosPrintingEntity = group.items});

    std::exception_ptr failure;
    try {
        const ThermalPrinterProvider::Driver driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
        co_await m_printService->send(copia, driver, true);
        // Built only once send() has returned, so a failed send leaves no log. The group's and the
        // printer's fields are copied rather than moved because the announcement below reads them
        // again.
        ReprintLogEntity log{m_newId(),      eventId,          event->vendaId,      usuario.nome, usuario.id,
                             impressora.nome, group.impressoraId, m_clock.now().toLocalTime()};
        co_await m_logs->create(std::move(log));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("Erro ao reimprimir: ") + errorText(failure));
        // The exception was stored because co_await is not allowed inside a catch block; release
        // first, then rethrow.
        co_await ThermalPrinterProvider::clearAll();
        std::rethrow_exception(failure);
    }
    co_await ThermalPrinterProvider::clearAll();
    // Reached only after a successful send and log, so the printer is known to have answered. The
    // list takes identifier and name pairs; here it holds just one.
    std::vector<std::pair<QString, QString>> respondeu;
    respondeu.emplace_back(group.impressoraId, impressora.nome);
    co_await anunciarImpressorasDeVolta(m_events, std::move(respondeu));
}

} // namespace pdv
