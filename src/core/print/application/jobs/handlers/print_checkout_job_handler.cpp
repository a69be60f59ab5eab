/*
 * Turns a receipt job's payload into the sale it names and hands that to the print facade, either
 * to print it or, once the job has failed, to keep it for a reprint. Both paths load through
 * recibo, so the sale is read from its store each time and the job carries only its id and
 * location. Before loading, call turns away a job marked as cut, and onFailure picks out the error
 * that means no printer could take the receipt, which becomes an event on the bus.
 */
#include "core/print/application/jobs/handlers/print_checkout_job_handler.h"

#include "core/job/domain/entities/job_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "core/print/application/jobs/print_job_payload.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/domain/events/comprovante_nao_impresso_event.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"

namespace pdv {

const QString PrintCheckoutJobHandler::tag = QStringLiteral("(PrintCheckoutJobHandler)");

PrintCheckoutJobHandler::PrintCheckoutJobHandler(FacadeFactory makeFacade, VendasFactory makeVendas)
    : m_makeFacade(std::move(makeFacade)), m_makeVendas(std::move(makeVendas)) {}

struct PrintCheckoutJobHandler::Recibo {
    CheckoutPrintingEntity data;
    CheckoutPrintFlags flags;
};

// Throws PdvError when the sale id or the location is missing or not valid, or when that store has
// no such sale. An imprimirContingencia that is absent or unreadable counts as false.
QCoro::Task<PrintCheckoutJobHandler::Recibo> PrintCheckoutJobHandler::recibo(JobEntity job) {
    const Json payload = job.payload.json();
    const QString vendaId = requiredPayloadText(payload, "vendaId", tag);
    const QString locationName = requiredPayloadText(payload, "persistenceLocation", tag);
    const bool imprimirContingencia = optionalPayloadBool(payload, "imprimirContingencia").value_or(false);
    const PersistenceLocation location = payloadPersistenceLocation(locationName, tag);

    const std::shared_ptr<VendaLocalOrRemoteRepository> vendas = m_makeVendas(location);
    const std::optional<VendaRow> row = co_await vendas->getVendaById(vendaId);
    if (!row) throw PdvError(QStringLiteral("Venda with ID ") + vendaId + QStringLiteral(" not found"));
    const VendaPtr venda = VendaDomainMapper::fromRow(*row);
    Recibo out{CheckoutPrintingEntity::fromVenda(*venda), {}};
    out.flags.printContingencia = imprimirContingencia;
    co_return out;
}

QCoro::Task<> PrintCheckoutJobHandler::call(JobEntity job) {
    // Checked before the sale is read. The error is a plain PdvError, not
    // ComprovanteSemImpressoraError, so onFailure takes the path that keeps the receipt.
    if (PrintCheckoutJobFactory::foiInterrompida(job.payload)) {
        throw PdvError(QStringLiteral("Impressão do comprovante interrompida por uma parada"));
    }
    Recibo lido = co_await recibo(std::move(job));
    const std::shared_ptr<CheckoutPrintFacade> facade = m_makeFacade();
    // With no printer given, the facade falls back to the terminal's finalization printer.
    co_await facade->handle(std::move(lido.data), std::nullopt, lido.flags);
}

QCoro::Task<> PrintCheckoutJobHandler::onFailure(JobEntity job, std::exception_ptr error) {
    // No printer to take the receipt: nothing to keep for a reprint, the cashier is told why instead.
    std::optional<QString> semImpressora;
    // Rethrowing is the way to learn the type held by an exception_ptr. Other errors are dropped
    // here, since only the type decides the path; a null pointer also leaves semImpressora empty.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ComprovanteSemImpressoraError &e) {
        semImpressora = e.message();
    } catch (...) {
    }
    if (semImpressora) {
        AppEventBus::emit(ComprovanteNaoImpressoEvent(requiredPayloadText(job.payload.json(), "vendaId", tag), *semImpressora));
        co_return;
    }
    // The sale is loaded again, so this can throw as call does, and then nothing is kept.
    Recibo lido = co_await recibo(std::move(job));
    const std::shared_ptr<CheckoutPrintFacade> facade = m_makeFacade();
    co_await facade->guardarParaReimprimir(std::move(lido.data), lido.flags);
}

} // namespace pdv
