/*
 * Wires the NFC-e print facade from a company repository and a print service that works through
 * the fiscal gateway.
 */
#include "core/print/factories/make_nfce_print_facade.h"

#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/fiscal/infra/gateways/fiscal_http_gateway.h"
#include "core/print/application/services/nfce_print_facade.h"
#include "core/print/application/tickets/nfce_print_service.h"
#include "core/shared/application/app_database_source.h"
#include "shared/async/clock.h"

namespace pdv {

std::shared_ptr<NfcePrintFacade> makeNfcePrintFacade(const AppDatabaseSource &databases, const Clock *clock,
                                                     const FiscalHttpClientFactory &plain) {
    // Static because the service may outlive this call and is handed the clock by reference.
    static const SystemClock systemClock;
    // The database is asked for first, so with none open the call fails before a gateway is made.
    auto empresas = std::make_shared<EmpresaDbRepository>(databases.appDb());
    auto service = std::make_shared<NfcePrintService>(makeFiscalHttpGateway(plain), clock != nullptr ? *clock : systemClock);
    return std::make_shared<NfcePrintFacade>(std::move(service), std::move(empresas));
}

} // namespace pdv
