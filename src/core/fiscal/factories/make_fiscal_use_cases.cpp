/*
 * Assembles the fiscal use cases from the HTTP gateway, the local repositories and the clock. Each
 * call builds new objects: a gateway takes the address and token of that moment, and the
 * repositories start from the database source as it is then. The combined emit or re-issue use
 * case is made from the two single ones, so it brings two gateways with it, each with its own
 * client.
 */
#include "core/fiscal/factories/make_fiscal_use_cases.h"

#include "core/fiscal/application/use_cases/cancela_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/emite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/emite_ou_reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/solicita_emissao_fiscal_venda.h"
#include "core/fiscal/infra/gateways/fiscal_http_gateway.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"

namespace pdv {

std::shared_ptr<FiscalHttpGateway> makeFiscalHttpGateway(const FiscalHttpClientFactory &plain) {
    const QString baseUrl = Environment::get(QStringLiteral("BACKEND_BASE_URL"));
    // A given factory is called once for each gateway, because the client is owned through a
    // unique_ptr and can't be shared between gateways.
    std::unique_ptr<HttpClient> client = plain ? plain() : makeDefaultHttpClient();
    // The token is copied into the gateway here, while the authenticated client is wrapped round
    // the plain one, which it takes over.
    return std::make_shared<FiscalHttpGateway>(baseUrl, getAuthToken(), makeAuthenticatedHttpClient(std::move(client)));
}

std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> makeEmiteFiscalFromVenda(const AppDatabaseSource &databases,
                                                                          const FiscalHttpClientFactory &plain) {
    // The database is asked for first, so with none open the call fails before a gateway is built.
    auto jobs = std::make_shared<JobDbRepository>(databases.appDb());
    auto vendas = makeLocalVendaRepository(databases);
    return std::make_shared<EmiteNotaFiscalFromVendaUseCase>(makeFiscalHttpGateway(plain), std::move(vendas),
                                                             std::move(jobs));
}

std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase> makeReemiteFiscalFromVenda(const AppDatabaseSource &databases,
                                                                              const Clock &clock,
                                                                              const FiscalHttpClientFactory &plain) {
    // One handle serves the client and job repositories; the sale repository is built from the
    // source itself.
    auto db = databases.appDb();
    auto vendas = makeLocalVendaRepository(databases);
    return std::make_shared<ReemiteNotaFiscalFromVendaUseCase>(makeFiscalHttpGateway(plain), std::move(vendas),
                                                               std::make_shared<ClientesDbRepository>(db),
                                                               std::make_shared<JobDbRepository>(db), clock);
}

std::shared_ptr<EmiteOuReemiteNotaFiscalFromVendaUseCase>
makeEmiteOuReemiteFiscalFromVenda(const AppDatabaseSource &databases, const Clock &clock,
                                  const FiscalHttpClientFactory &plain) {
    // Both parts are complete use cases, built by the functions above. The combined one gets a
    // further local sale repository of its own.
    auto emite = makeEmiteFiscalFromVenda(databases, plain);
    auto reemite = makeReemiteFiscalFromVenda(databases, clock, plain);
    return std::make_shared<EmiteOuReemiteNotaFiscalFromVendaUseCase>(std::move(emite), std::move(reemite),
                                                                      makeLocalVendaRepository(databases));
}

std::shared_ptr<CancelaNotaFiscalFromVendaUseCase> makeCancelaFiscalFromVenda(const FiscalHttpClientFactory &plain) {
    // Needs no database source: the cancellation is built on the gateway alone.
    return std::make_shared<CancelaNotaFiscalFromVendaUseCase>(makeFiscalHttpGateway(plain));
}

std::shared_ptr<SolicitaEmissaoFiscalVenda> makeSolicitaEmissaoFiscalVenda(const AppDatabaseSource &databases,
                                                                           const FiscalHttpClientFactory &plain) {
    auto vendas = makeLocalVendaRepository(databases);
    // Unlike the emission use case, this one gets no job repository.
    return std::make_shared<SolicitaEmissaoFiscalVenda>(makeFiscalHttpGateway(plain), std::move(vendas));
}

} // namespace pdv
