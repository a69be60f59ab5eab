/*
 * Assembles the statement, existing-sale and printer-test prints over one database source. All
 * three deliver through a checkout facade made anew per call, which gets the clock pointer as it
 * came, null included. Only the printer test needs a clock reference here, and printUseCaseClock
 * resolves it.
 */
#include "core/print/factories/make_print_use_cases.h"

#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/factories/make_checkout_print_facade.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/async/clock.h"

namespace pdv {

namespace {

const Clock &printUseCaseClock(const Clock *clock) {
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid for objects that hold on to it.
    static const SystemClock systemClock;
    return clock != nullptr ? *clock : systemClock;
}

} // namespace

std::shared_ptr<PrintExtratoUseCase> makePrintExtratoUseCase(const AppDatabaseSource &databases, const Clock *clock) {
    return std::make_shared<PrintExtratoUseCase>(makeLocalVendaRepository(databases),
                                                 makeCheckoutPrintFacade(databases, clock));
}

std::shared_ptr<PrintExistentVendaUseCase> makePrintExistentVendaUseCase(const AppDatabaseSource &databases,
                                                                         const Clock *clock) {
    return std::make_shared<PrintExistentVendaUseCase>(makeCheckoutPrintFacade(databases, clock));
}

std::shared_ptr<PrintPrinterTestUseCase> makePrintPrinterTestUseCase(const AppDatabaseSource &databases,
                                                                     const Clock *clock) {
    // The sample generator and the ticket service resolve the same pointer, so both read one
    // clock. The token tickets are fixed to a counter sale, since a test has no sale to take the
    // type from.
    return std::make_shared<PrintPrinterTestUseCase>(
        PrintMockGenerator(printUseCaseClock(clock)), makeCheckoutPrintFacade(databases, clock),
        std::make_shared<FichaPrintService>(TipoVenda::balcao, std::make_shared<EmpresaDbRepository>(databases.appDb()),
                                            printUseCaseClock(clock)));
}

} // namespace pdv
