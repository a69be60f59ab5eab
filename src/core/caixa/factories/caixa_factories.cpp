/*
 * Builds the cash use cases, each over a REST gateway that it shares with no other. The stack is
 * put together in one place, makeOperacaoGateway: base address from the configuration, plain HTTP
 * client, authenticated wrapper around it, and the gateway on top. The use case makers pass no
 * client factory, so they end up on the default client. The address is looked up on each call, so
 * the configuration has to be loaded before any maker runs.
 */
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "core/caixa/factories/make_find_many_current_movimentacoes.h"
#include "core/caixa/factories/make_find_many_operacoes_finalizadas.h"
#include "core/caixa/factories/make_get_current_operacao.h"
#include "core/caixa/factories/make_get_operacao_by_id_use_case.h"
#include "core/caixa/factories/make_operacao_gateway.h"
#include "core/caixa/factories/make_registry_sangria_current_operacao.h"
#include "core/caixa/factories/make_registry_suprimento_current_operacao.h"
#include "core/caixa/infra/adapters/operacao_caixa_gateway_rest.h"
#include "shared/helpers/environment.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"

namespace pdv {

std::shared_ptr<OperacaoCaixaGateway> makeOperacaoGateway(const CaixaHttpClientFactory &plain) {
    // Read first, so a missing address fails before any client is built.
    const QString baseUrl = Environment::get(QStringLiteral("BACKEND_BASE_URL"));
    // An empty std::function tests false, which selects the default client. A caller's factory
    // replaces this innermost layer alone and still gets the authentication around it.
    std::unique_ptr<HttpClient> client = plain ? plain() : makeDefaultHttpClient();
    return std::make_shared<OperacaoCaixaGatewayRest>(baseUrl, makeAuthenticatedHttpClient(std::move(client)));
}

// Each use case gets a gateway of its own, built now: screens make theirs when their page opens.
std::shared_ptr<GetCurrentOperacaoUseCase> makeGetCurrentOperacao() {
    return std::make_shared<GetCurrentOperacaoUseCase>(makeOperacaoGateway());
}

std::shared_ptr<GetOperacaoByIdUseCase> makeGetOperacaoByIdUseCase() {
    return std::make_shared<GetOperacaoByIdUseCase>(makeOperacaoGateway());
}

std::shared_ptr<FindManyOperacoesFinalizadas> makeFindManyOperacoesFinalizadas() {
    return std::make_shared<FindManyOperacoesFinalizadas>(makeOperacaoGateway());
}

std::shared_ptr<FindManyCurrentMovimentacoes> makeFindManyCurrentMovimentacoes() {
    return std::make_shared<FindManyCurrentMovimentacoes>(makeOperacaoGateway());
}

std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> makeRegistrySangriaCurrentOperacao() {
    return std::make_shared<RegistrySangriaCurrentOperacaoUseCase>(makeOperacaoGateway());
}

std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> makeRegistrySuprimentoCurrentOperacao() {
    return std::make_shared<RegistrySuprimentoCurrentOperacaoUseCase>(makeOperacaoGateway());
}

std::shared_ptr<EncerraCurrentOperacaoUseCase> makeEncerraCurrentOperacaoUseCase() {
    return std::make_shared<EncerraCurrentOperacaoUseCase>(makeOperacaoGateway());
}

} // namespace pdv
