/*
 * Prints the bill of a sale given as a struct and turns the outcome into an answer the screen can
 * show. Mapping the sale and the printer shares one try with the printing, so a record that does
 * not map ends in the same answer as a printer that fails, and the caller gets a result instead of
 * an exception from those steps.
 */
#include "core/pdv_application/actions/printer_print_checkout_from_venda_context.h"

#include "backend/schema/structs/terminal_config_structs.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "shared/log/log_service.h"

#include <exception>

namespace pdv {

QCoro::Task<TryBaseOutputStruct> printerPrintCheckoutFromVendaContext(PrintExistentVendaUseCase &useCase,
                                                                      const Clock &clock, VendaEntityStruct venda,
                                                                      ImpressoraEntityStruct impressora,
                                                                      bool detalhada) {
    std::exception_ptr failure;
    try {
        VendaPtr aggregate = VendaDomainMapper::fromStruct(venda, clock);
        ImpressoraEntity printer = ImpressoraEntity::fromStruct(impressora);
        QCoro::Task<> printing = useCase.execute(detalhada, true, std::move(printer), false, std::move(aggregate));
        co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    TryBaseOutputStruct::Fields out;
    // failure stays null unless the catch has set it, so a null pointer here means that the print
    // completed.
    out.success = !failure;
    if (failure) {
        LogService::e(QStringLiteral("(PRINT): falha ao imprimir a parcial da venda ") + venda.id(), failure);
        out.message = QStringLiteral("Verifique a conexão com a impressora e tente novamente");
    } else {
        out.message = QStringLiteral("Impressão realizada com sucesso");
    }
    TryBaseOutputStruct result(std::move(out));
    co_return result;
}

} // namespace pdv
