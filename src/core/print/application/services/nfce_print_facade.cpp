/*
 * Loads the company, gets a ready driver for the chosen printer and hands both to the ticket
 * service along with the sale's data. A failure at any of these steps is held until the drivers
 * are released, then passed on to the caller.
 */
#include "core/print/application/services/nfce_print_facade.h"

#include "core/empresa/ports/empresa_repository.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/tickets/nfce_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

NfcePrintFacade::NfcePrintFacade(std::shared_ptr<NfcePrintService> service, std::shared_ptr<EmpresaRepository> empresas)
    : m_service(std::move(service)), m_empresas(std::move(empresas)) {}

QCoro::Task<> NfcePrintFacade::handle(CheckoutPrintingEntity data, ImpressoraEntity impressora) {
    // Local copies keep both objects alive across the awaits, even if the facade is destroyed
    // meanwhile.
    const std::shared_ptr<EmpresaRepository> empresas = m_empresas;
    const std::shared_ptr<NfcePrintService> service = m_service;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that this refusal is logged and followed by the disconnect like
        // any other failure.
        if (!impressora.ativo) throw ValidationDomainError(impressoraDesativadaMessage(impressora));
        EmpresaEntity empresa = co_await empresas->getEmpresa();
        const ThermalPrinterProvider::Driver driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
        co_await service->send(std::move(data), std::move(empresa), driver);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogService::e(QStringLiteral("Erro ao imprimir NFC-e ") + errorText(failure));
    co_await ThermalPrinterProvider::clearAll();
    if (failure) std::rethrow_exception(failure);
}

} // namespace pdv
