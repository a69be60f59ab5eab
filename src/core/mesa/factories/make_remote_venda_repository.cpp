/*
 * Builds the clients of the table-sharing server and the sale repository that works through them.
 * Both HTTP handlers read the same base address and token and wrap their transport in the same
 * authenticated client. The repository joins the sale handler to the local repositories of people,
 * customers, menu and payments, so using remote tables still needs an open local database.
 */
#include "core/mesa/factories/make_remote_venda_repository.h"

#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"

namespace pdv {

namespace {

// A null `plain` is replaced before wrapping, so the authenticated client has a transport under
// it. Ownership passes into the wrapper.
std::unique_ptr<HttpClient> compartilhadorClient(std::unique_ptr<HttpClient> plain) {
    if (!plain) plain = makeDefaultHttpClient();
    return makeAuthenticatedHttpClient(std::move(plain));
}

} // namespace

std::shared_ptr<RemoteHttpVendaHandler> makeRemoteHttpVendaHandler(std::unique_ptr<HttpClient> plain) {
    // Read before any client is made, so a missing key fails with nothing built.
    QString baseUrl = Environment::get(QStringLiteral("COMPARTILHADOR_BASE_URL"));
    return std::make_shared<RemoteHttpVendaHandler>(std::move(baseUrl), getAuthToken(), compartilhadorClient(std::move(plain)));
}

std::shared_ptr<LockHttpMesaHandler> makeLockHttpMesaHandler(std::unique_ptr<HttpClient> plain) {
    QString baseUrl = Environment::get(QStringLiteral("COMPARTILHADOR_BASE_URL"));
    return std::make_shared<LockHttpMesaHandler>(std::move(baseUrl), getAuthToken(), compartilhadorClient(std::move(plain)));
}

std::shared_ptr<VendaApiRepository> makeRemoteVendaRepository(const AppDatabaseSource &databases,
                                                              std::unique_ptr<HttpClient> plain) {
    // Comes first, so with no database open that error is raised before the server's configuration
    // is looked at. The four local repositories share this one handle.
    auto db = databases.appDb();
    auto pessoas = std::make_shared<PessoasDbRepository>(db);
    auto clientes = std::make_shared<ClientesDbRepository>(db);
    auto cardapio = std::make_shared<CardapioDbRepository>(db);
    // Takes a copy of `pessoas`, so payments and the sale repository share one instance. It must
    // stay above the return, which moves `pessoas` away.
    auto pagamentos = std::make_shared<PagamentoDbRepository>(db, pessoas);
    return std::make_shared<VendaApiRepository>(std::move(pessoas), std::move(clientes), std::move(cardapio),
                                                std::move(pagamentos), makeRemoteHttpVendaHandler(std::move(plain)));
}

} // namespace pdv
