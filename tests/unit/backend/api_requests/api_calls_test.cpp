/*
 * Runs the back office and locality calls against a fake HTTP server and checks what goes over the
 * wire and what is read from the replies. BackOfficeCalls wires the call groups to two chains: a
 * full one that adds app headers, renews the session on a 401 and strips null body fields, and a
 * direct one that only records names. Each test runs a call to its end with runTask and then
 * inspects the requests the server kept. One test uses the process-wide instances instead, which
 * InstalledServices sets up and takes down. The last test needs no server and feeds ready-made
 * responses to the functions that read results for the screens.
 */
#include "api_test_support.h"
#include "backend/api_requests/api_call_results.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/app_info_headers_interceptor.h"
#include "backend/api_requests/auth_retry_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

// Keeps the display name of every call that passes.
class NameRecorder final : public FFApiInterceptor {
public:
    QStringList names;
    // The options are handed on unchanged, so the recorder can sit in a chain without affecting
    // what is sent.
    QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options) override {
        names.append(options.callName);
        co_return options;
    }
};

// The back office fake and the groups, wired as the app wires them but over the fake's address.
struct BackOfficeCalls {
    // Members are built from top to bottom and several initialisers read earlier ones: gateway
    // takes token, policy takes gateway, the chains take f.manager and names, base asks server for
    // its address, and the groups take a chain. Moving a member above something it reads would use
    // that member before it exists.
    FakeHttpServer server;
    QString token = QStringLiteral("velho");
    std::shared_ptr<test::FakeLoginGateway> gateway = std::make_shared<test::FakeLoginGateway>(token);
    SessionReauthPolicy policy{gateway};
    AppInfoHeadersProvider provider = test::makeFixedProvider();
    test::ManagerFixture f;
    std::shared_ptr<NameRecorder> names = std::make_shared<NameRecorder>();
    // The lambdas capture this and look up provider, policy and token when they are called. They
    // stay tied to the object they were created in, so a fixture has to remain where it was built.
    ApiCallChainPtr chained = std::make_shared<const ApiCallChain>(
        f.manager,
        ApiInterceptors{names,
                        std::make_shared<AppInfoHeadersInterceptor>([this]() -> AppInfoHeadersProvider & { return provider; }),
                        std::make_shared<AuthRetryInterceptor>([this]() -> SessionReauthPolicy & { return policy; },
                                                               QSet<int>{401}, QByteArrayLiteral("Authorization"),
                                                               [this] { return token; }),
                        std::make_shared<RemoveNullishBodyFields>()});
    // Without the other interceptors, a call on this chain gets no app headers, no renewal after a
    // 401 and no removal of null fields.
    ApiCallChainPtr direct = std::make_shared<const ApiCallChain>(f.manager, ApiInterceptors{names});
    // Passed as baseurl by each test that uses this fixture, which keeps those tests away from the
    // configured address.
    QString base = server.url(QStringLiteral("/api/v1")).toString();

    ClientesGroup clientes{chained};
    UsuarioPdvGroup usuarios{chained};
    ComplementoProdutoGroup complementos{chained};
    GrupoDeComplementosGroup gruposComplementos{chained};
    GrupoDeProdutosGroup gruposProdutos{chained};
    ProdutosGroup produtos{chained};
    ImpressorasGroup impressoras{direct};
    PreferenciaisGroup preferencias{direct};

    // Needs at least one recorded request, since back() on an empty container is undefined. The
    // reference names the request that was last at that moment, so read it before running the next
    // call.
    const FakeHttpServer::Request &last() const { return server.requests.back(); }
};

TEST(RegistryCalls, createClienteWithANameSendsOnlyTheNameWithBearerAndAppHeaders) {
    BackOfficeCalls o;
    const ApiCallResponse response = test::runTask(o.clientes.createClienteCall.call(
        {.nome = QStringLiteral("Ana"), .authToken = QStringLiteral("T"), .baseurl = o.base}));

    EXPECT_EQ(response.statusCode(), 200);
    // Stops the test here if nothing arrived, because last() below relies on a recorded request.
    ASSERT_EQ(o.server.requests.size(), 1U);
    const auto &sent = o.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, QStringLiteral("/api/v1/pessoas/clientes"));
    // The body is compared as text, not as parsed JSON, so a stray null for one of the fields left
    // unset would show up.
    EXPECT_EQ(sent.body, R"({"nome":"Ana"})");
    // The chain sends the session's token of the moment, whatever token the screen read before.
    EXPECT_EQ(sent.header("Authorization"), "Bearer velho");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("App-Version"), "2.3.1");
    EXPECT_EQ(sent.header("App-Build"), "41");
    EXPECT_EQ(sent.header("Platform"), "Windows");
    EXPECT_EQ(sent.header("Device-Model"), "CAIXA-01");
}

TEST(RegistryCalls, postProdutoSendsTheEanAsTextAndItsDefaults) {
    BackOfficeCalls o;
    test::runTask(o.produtos.postProdutoCall.call(
        {.produto = {.nome = QStringLiteral("X"), .codigoEan = QStringLiteral("789"), .valor = 10},
         .authToken = QStringLiteral("T"),
         .baseurl = o.base}));
    EXPECT_EQ(o.last().path, QStringLiteral("/api/v1/cardapio/produtos"));
    // The EAN keeps its quotes although it is all digits, and the price 10 goes out as 10.0. Of
    // the flags not passed, only ativoDelivery defaults to true.
    EXPECT_EQ(o.last().body,
              R"({"nome":"X","ativo":false,"codigoEan":"789","valor":10.0,"favorito":false,"abreComplementos":false,)"
              R"("incideTaxa":false,"permiteAcrescimo":false,"permiteDesconto":false,"ativoDelivery":true,"ativoLocal":false})");

    test::runTask(o.produtos.postProdutoCall.call(
        {.produto = {.nome = QStringLiteral("Y"), .impressorasIdsList = QStringList{QStringLiteral("i1")}},
         .baseurl = o.base}));
    const Json body = test::bodyOf(o.last());
    // A product without an EAN must not send the key at all, whereas the printer list travels
    // under impressorasIds, a shorter name than the argument's.
    EXPECT_FALSE(body.contains("codigoEan"));
    EXPECT_EQ(body.at("impressorasIds"), Json::array({"i1"}));
}

TEST(RegistryCalls, patchProdutoLeavesDeliveryAloneUnlessPassed) {
    BackOfficeCalls o;
    test::runTask(o.produtos.patchProdutoCall.call(
        {.id = QStringLiteral("p/1 x"), .produto = {.nome = QStringLiteral("X")}, .baseurl = o.base}));
    EXPECT_EQ(o.last().method, "PATCH");
    // The id has to stay a single path segment, so its slash becomes %2F and its blank %20. The
    // encoded path is compared because a decoded one would show "p/1 x" either way.
    EXPECT_EQ(o.last().encodedPath, QStringLiteral("/api/v1/cardapio/produtos/p%2F1%20x"));
    Json body = test::bodyOf(o.last());
    // An update that says nothing about ativo sends true, while creating a product sends false.
    EXPECT_EQ(body.at("ativo"), true);
    EXPECT_FALSE(body.contains("ativoDelivery"));

    test::runTask(o.produtos.patchProdutoCall.call(
        {.id = QStringLiteral("p1"), .produto = {.nome = QStringLiteral("X"), .ativoDelivery = false}, .baseurl = o.base}));
    body = test::bodyOf(o.last());
    // An explicit false survives the chain's clean-up, which is how this update tells "switch
    // delivery off" from "leave it as it is".
    EXPECT_EQ(body.at("ativoDelivery"), false);
}

TEST(RegistryCalls, updateClienteSendsAtivoTrueAndTheAddressOnlyWhenGiven) {
    BackOfficeCalls o;
    test::runTask(o.clientes.updateClienteCall.call(
        {.id = QStringLiteral("c1"), .nome = QStringLiteral("Ana"), .baseurl = o.base}));
    EXPECT_EQ(o.last().path, QStringLiteral("/api/v1/pessoas/clientes/c1"));
    // With no address part given, the endereco key is absent altogether, not sent as an empty
    // object.
    EXPECT_EQ(o.last().body, R"({"nome":"Ana","ativo":true})");

    test::runTask(o.clientes.updateClienteCall.call({.id = QStringLiteral("c1"),
                                                     .nome = QStringLiteral("Ana"),
                                                     .cep = QStringLiteral("01001-000"),
                                                     .cidade = QStringLiteral("São Paulo"),
                                                     .baseurl = o.base}));
    // Only the two parts that were given appear inside endereco; the others are not sent as nulls.
    EXPECT_EQ(test::bodyOf(o.last()).at("endereco"), (Json{{"cep", "01001-000"}, {"cidade", "São Paulo"}}));
}

TEST(RegistryCalls, everyCallGoesToItsAddressUnderItsDisplayName) {
    struct Case {
        // Takes the fixture as a parameter because the loop below builds a new one for each row,
        // after this table exists.
        std::function<QCoro::Task<ApiCallResponse>(BackOfficeCalls &)> call;
        // Compared exactly, so the trailing blanks and the double blank in some of the expected
        // names are part of the value.
        QString name;
        QByteArray method;
        QString path;
    };
    const std::vector<Case> cases = {
        {[](BackOfficeCalls &o) { return o.clientes.createClienteCall.call({.baseurl = o.base}); },
         QStringLiteral("Create Cliente"), "POST", QStringLiteral("/api/v1/pessoas/clientes")},
        {[](BackOfficeCalls &o) { return o.clientes.updateClienteCall.call({.id = QStringLiteral("1"), .baseurl = o.base}); },
         QStringLiteral("Update Cliente"), "PATCH", QStringLiteral("/api/v1/pessoas/clientes/1")},
        {[](BackOfficeCalls &o) { return o.usuarios.createUsuarioPdvCall.call({.baseurl = o.base}); },
         QStringLiteral("Create Usuario Pdv"), "POST", QStringLiteral("/api/v1/pessoas/usuarios-pdv")},
        {[](BackOfficeCalls &o) { return o.usuarios.updateUsuarioPdvCall.call({.id = QStringLiteral("2"), .baseurl = o.base}); },
         QStringLiteral("Update Usuario Pdv"), "PATCH", QStringLiteral("/api/v1/pessoas/usuarios-pdv/2")},
        {[](BackOfficeCalls &o) { return o.complementos.createComplementoCall.call({.baseurl = o.base}); },
         QStringLiteral("Create Complemento"), "POST", QStringLiteral("/api/v1/cardapio/complementos-produto")},
        {[](BackOfficeCalls &o) { return o.complementos.updateComplementoCall.call({.id = QStringLiteral("3"), .baseurl = o.base}); },
         QStringLiteral("Update Complemento"), "PATCH", QStringLiteral("/api/v1/cardapio/complementos-produto/3")},
        {[](BackOfficeCalls &o) { return o.gruposComplementos.createGrupoDeComplementosCall.call({.baseurl = o.base}); },
         QStringLiteral("Create Grupo de Complementos"), "POST", QStringLiteral("/api/v1/cardapio/grupos-complementos")},
        {[](BackOfficeCalls &o) {
             return o.gruposComplementos.updateGrupoDeComplementosCall.call({.id = QStringLiteral("4"), .baseurl = o.base});
         },
         QStringLiteral("Update Grupo de Complementos "), "PATCH", QStringLiteral("/api/v1/cardapio/grupos-complementos/4")},
        {[](BackOfficeCalls &o) { return o.gruposProdutos.createGrupoProdutosCall.call({.baseurl = o.base}); },
         QStringLiteral("Create Grupo Produtos"), "POST", QStringLiteral("/api/v1/cardapio/grupos-produtos")},
        {[](BackOfficeCalls &o) { return o.gruposProdutos.updateGrupoCall.call({.id = QStringLiteral("5"), .baseurl = o.base}); },
         QStringLiteral("Update Grupo "), "PATCH", QStringLiteral("/api/v1/cardapio/grupos-produtos/5")},
        {[](BackOfficeCalls &o) { return o.produtos.postProdutoCall.call({.baseurl = o.base}); },
         QStringLiteral("Post Produto"), "POST", QStringLiteral("/api/v1/cardapio/produtos")},
        {[](BackOfficeCalls &o) { return o.produtos.patchProdutoCall.call({.id = QStringLiteral("6"), .baseurl = o.base}); },
         QStringLiteral("Patch  Produto "), "PATCH", QStringLiteral("/api/v1/cardapio/produtos/6")},
        // An update without an id goes to the collection followed by "/".
        {[](BackOfficeCalls &o) { return o.produtos.patchProdutoCall.call({.baseurl = o.base}); },
         QStringLiteral("Patch  Produto "), "PATCH", QStringLiteral("/api/v1/cardapio/produtos/")},
        {[](BackOfficeCalls &o) { return o.impressoras.toggleCall.call({.id = QStringLiteral("7"), .baseurl = o.base}); },
         QStringLiteral("Toggle"), "PATCH", QStringLiteral("/api/v1/preferencias/impressoras/7")},
        {[](BackOfficeCalls &o) { return o.preferencias.getColorsCall.call({.baseurl = o.base}); },
         QStringLiteral("Get Colors"), "GET", QStringLiteral("/api/v1/preferencias/cores-disponiveis")},
        {[](BackOfficeCalls &o) { return o.preferencias.getIconNamesCall.call({.baseurl = o.base}); },
         QStringLiteral("Get Icon Names"), "GET", QStringLiteral("/api/v1/preferencias/icones")},
    };
    for (const Case &c : cases) {
        // A fresh fixture per row starts with no requests and no recorded names, so both can be
        // checked for exactly one entry.
        BackOfficeCalls o;
        const ApiCallResponse response = test::runTask(c.call(o));
        EXPECT_EQ(response.statusCode(), 200) << c.path.toStdString();
        ASSERT_EQ(o.server.requests.size(), 1U) << c.path.toStdString();
        EXPECT_EQ(o.names->names, QStringList{c.name});
        EXPECT_EQ(o.last().method, c.method) << c.path.toStdString();
        EXPECT_EQ(o.last().encodedPath, c.path);
        EXPECT_EQ(o.last().query, QString());
        // Only the scheme is checked, as the rows pass no authToken: calls on the full chain send
        // the session's token, while those on the direct chain have none to send.
        EXPECT_TRUE(o.last().header("Authorization").startsWith("Bearer")) << c.path.toStdString();
        // A GET carries no body, so it must not announce a content type either.
        if (c.method == "GET") {
            EXPECT_TRUE(o.last().body.isEmpty());
            EXPECT_FALSE(o.last().hasHeader("Content-Type"));
        } else {
            EXPECT_EQ(o.last().header("Content-Type"), "application/json");
        }
    }
}

TEST(RegistryCalls, bodiesUseTheBackOfficeKeysAndKeepTextsIntact) {
    BackOfficeCalls o;
    test::runTask(o.gruposComplementos.createGrupoDeComplementosCall.call(
        {.nome = QStringLiteral("Molhos \"da casa\"\nnovos\\"), .obrigatorio = false, .qtdMinima = 0, .qtdMaxima = 2,
         .complementosIdsList = QStringList{QStringLiteral("a"), QStringLiteral("b")}, .baseurl = o.base}));
    // False and 0 must survive the clean-up, since only missing values may be dropped. The quotes,
    // line break and backslash in the name have to come back unchanged after parsing, and ativo is
    // filled in as true.
    EXPECT_EQ(test::bodyOf(o.last()),
              (Json{{"nome", "Molhos \"da casa\"\nnovos\\"}, {"obrigatorio", false}, {"qtdMinima", 0}, {"qtdMaxima", 2},
                    {"ativo", true}, {"complementosIds", {"a", "b"}}}));

    test::runTask(o.complementos.createComplementoCall.call(
        {.nome = QStringLiteral("Bacon"), .tipoImpacatoPreco = QStringLiteral("acrescimo"), .valor = 2.5, .baseurl = o.base}));
    // The argument tipoImpacatoPreco travels under the key tipoImpactoPreco, the spelling the
    // request body uses.
    EXPECT_EQ(o.last().body, R"({"nome":"Bacon","valor":2.5,"ativo":true,"tipoImpactoPreco":"acrescimo"})");

    test::runTask(o.produtos.postProdutoCall.call({.produto = {.nome = QStringLiteral("P"),
                                                               .imageUrl = QStringLiteral("http://127.0.0.1:1/produto.png"),
                                                               .unidadeDeMedida = QStringLiteral("UN"),
                                                               .gruposComplementosIdsList = QStringList{QStringLiteral("g")}},
                                                   .baseurl = o.base}));
    const Json produto = test::bodyOf(o.last());
    // These keys differ from the argument names: unidadeDeMedida becomes unidadeMedida, imageUrl
    // becomes imagemUrl, and gruposComplementosIdsList loses its "List".
    EXPECT_EQ(produto.at("unidadeMedida"), "UN");
    EXPECT_EQ(produto.at("imagemUrl"), "http://127.0.0.1:1/produto.png");
    EXPECT_EQ(produto.at("gruposComplementosIds"), Json::array({"g"}));

    test::runTask(o.usuarios.createUsuarioPdvCall.call({.nome = QStringLiteral("Bia"), .password = QStringLiteral("1234"),
                                                        .perfilPdvId = QStringLiteral("caixa"), .ativo = true,
                                                        .baseurl = o.base}));
    // The password stays a JSON string although it is all digits; as a number, a leading zero
    // would be lost.
    EXPECT_EQ(o.last().body, R"({"nome":"Bia","ativo":true,"password":"1234","perfilPdvId":"caixa"})");

    test::runTask(o.gruposProdutos.updateGrupoCall.call({.id = QStringLiteral("g1"), .nome = QStringLiteral("Bebidas"),
                                                         .corHex = QStringLiteral("#ff0000"), .ativo = true,
                                                         .ordem = 3, .baseurl = o.base}));
    // The order goes out as a bare number and the colour as the text given, with its "#" and its
    // lower-case digits.
    EXPECT_EQ(o.last().body, R"({"nome":"Bebidas","ativo":true,"ordem":3,"corHex":"#ff0000"})");
}

TEST(RegistryCalls, toggleGoesOutUncleanedAndWithoutTheAppHeaders) {
    BackOfficeCalls o;
    test::runTask(o.impressoras.toggleCall.call(
        {.id = QStringLiteral("imp 1"), .terminalId = QStringLiteral(""), .authToken = QStringLiteral("T"), .baseurl = o.base}));
    EXPECT_EQ(o.last().encodedPath, QStringLiteral("/api/v1/preferencias/impressoras/imp%201"));
    // On the direct chain nothing strips the body: the ativo that was not passed goes out as null,
    // and the empty terminal id is sent as an empty string.
    EXPECT_EQ(o.last().body, R"({"terminais":[{"terminalId":"","config":{"ativo":null}}]})");
    // No session token replaces the caller's here, so "T" arrives as passed, unlike in the
    // createCliente test where "Bearer velho" was sent instead.
    EXPECT_EQ(o.last().header("Authorization"), "Bearer T");
    EXPECT_FALSE(o.last().hasHeader("App-Version"));
}

TEST(RegistryCalls, a401OnAGroupCallRenewsTheSessionAndResendsTheSameBody) {
    BackOfficeCalls o;
    // Accepts only the renewed token, so the first attempt with "velho" gets a 401 and only a
    // resend after a login can get the 201.
    o.server.handler = [](const FakeHttpServer::Request &request) {
        return FakeHttpServer::Reply{request.header("Authorization") == "Bearer novo" ? 201 : 401,
                                     R"({"id":"c9"})"};
    };
    const ApiCallResponse response = test::runTask(o.clientes.createClienteCall.call(
        {.nome = QStringLiteral("Ana"), .authToken = QStringLiteral("velho"), .baseurl = o.base}));
    // The caller sees only the outcome of the second attempt; the 401 in between stays inside the
    // chain.
    EXPECT_EQ(response.statusCode(), 201);
    EXPECT_EQ(createdClienteId(response), QStringLiteral("c9"));
    EXPECT_EQ(o.gateway->logins, 1);
    ASSERT_EQ(o.server.requests.size(), 2U);
    // The resend must carry the already cleaned body, neither empty nor with its null fields back.
    EXPECT_EQ(o.server.requests[1].body, R"({"nome":"Ana"})");
    EXPECT_EQ(o.server.requests[1].header("Authorization"), "Bearer novo");
}

TEST(LocalityCalls, askTheServiceWithoutHeadersAndReadStatesAndCities) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &request) {
        if (request.path.endsWith(QStringLiteral("/municipios"))) {
            // The text "lixo" stands between two cities to check that a stray element does not end
            // the reading, and Santos has no id.
            return FakeHttpServer::Reply{200, R"([{"id":1,"nome":"Campinas"},"lixo",{"nome":"Santos"}])"};
        }
        // Four elements, of which two are usable: 7 is no object and {"id":"x"} has neither sigla
        // nor nome.
        return FakeHttpServer::Reply{200, R"([{"id":35,"sigla":"SP","nome":"São Paulo"},7,{"id":"x"},{"sigla":"RJ"}])"};
    };
    test::ManagerFixture f;
    // Only the server's root, because these calls add "/api/v1/localidades" themselves; the back
    // office base already ends in "/api/v1".
    const QString base = server.url(QString()).toString();

    const ApiCallResponse cidades = test::runTask(
        ListaCidadesPorEstadoCall(f.manager).call({.sigla = QStringLiteral("SP"), .baseurl = base}));
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].path, QStringLiteral("/api/v1/localidades/estados/SP/municipios"));
    // The state goes out twice, once as a path segment and once as a query parameter.
    EXPECT_EQ(server.requests[0].query, QStringLiteral("sigla=SP"));
    EXPECT_FALSE(server.requests[0].hasHeader("Authorization"));
    EXPECT_FALSE(server.requests[0].hasHeader("App-Version"));
    const auto lista = cidadesFromResponse(cidades);
    // "lixo" is skipped and Santos is kept despite its missing id, so two of the three elements
    // remain, in the order of the reply.
    ASSERT_EQ(lista.size(), 2U);
    EXPECT_EQ(lista[0].nome(), QStringLiteral("Campinas"));
    EXPECT_EQ(lista[1].nome(), QStringLiteral("Santos"));

    const ApiCallResponse estados = test::runTask(ListaEstadosBRCall(f.manager).call({.baseurl = base}));
    // Index 1, since the cities call above left exactly one request behind.
    EXPECT_EQ(server.requests[1].path, QStringLiteral("/api/v1/localidades/estados"));
    const auto ufs = estadosFromResponse(estados);
    ASSERT_EQ(ufs.size(), 2U);
    EXPECT_EQ(ufs[0].sigla(), QStringLiteral("SP"));
    // A state with a sigla alone is kept, without id or nome.
    EXPECT_EQ(ufs[1].sigla(), QStringLiteral("RJ"));
}

// The session as the app frame persists it: the token that getAuthToken reads.
class Session final : public PersistedAppState {
public:
    // Public so that a test can pass the same value as the call's authToken and the gateway can be
    // built from it.
    QString token = QStringLiteral("velho");
    QString authToken() const override { return token; }
    QString empresaId() const override { return {}; }
    QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

// Installs the process-wide services for one test and removes them again, whatever the test's outcome.
struct InstalledServices {
    // Declared before gateway, whose initialiser reads session.token. The order also means that
    // session is destroyed last.
    Session session;
    std::shared_ptr<test::FakeLoginGateway> gateway = std::make_shared<test::FakeLoginGateway>(session.token);

    InstalledServices() {
        // Registers a plain pointer to a member, so the installation must not outlast this object.
        installPersistedAppState(&session);
        SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(gateway));
        AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(test::makeFixedProvider()));
    }
    ~InstalledServices() {
        // A destructor's body runs before the members are destroyed, so the pointer to session is
        // withdrawn while session still exists. Being in a destructor, this also happens when an
        // ASSERT leaves the test early.
        installPersistedAppState(nullptr);
        SessionReauthPolicy::installShared(nullptr);
        AppInfoHeadersProvider::installShared(nullptr);
    }
    // A copy would uninstall the services on its own destruction while the first object still
    // needs them, and the registered pointer would still name the first object's session.
    InstalledServices(const InstalledServices &) = delete;
    InstalledServices &operator=(const InstalledServices &) = delete;
};

// The only test of this executable that reads the configured addresses (the back office one is kept
// for the process once read).
TEST(RegistryCalls, theSharedGroupsUseTheConfiguredAddressesAndTheProcessWideSession) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &request) {
        // Locality requests carry no token, so they are let through by path; anything else needs
        // the renewed token.
        const bool allowed = request.header("Authorization") == "Bearer novo" || request.path.contains(QStringLiteral("localidades"));
        return FakeHttpServer::Reply{allowed ? 200 : 401, R"([])"};
    };
    // Declared after server, so the services are removed before the server goes away.
    InstalledServices services;
    // The back office address includes "/api/v1" and the locality one does not, matching what each
    // kind of call appends. Both must be loaded before the first shared call, which passes no
    // baseurl and depends on them.
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()},
                       {QString::fromLatin1(kLocalidadesBaseUrlKey), server.url(QString()).toString()}});

    const ApiCallResponse created = test::runTask(ClientesGroup::instance().createClienteCall.call(
        {.nome = QStringLiteral("Ana"), .authToken = services.session.token}));
    EXPECT_EQ(created.statusCode(), 200);
    EXPECT_EQ(services.gateway->logins, 1);
    // Two requests for one call: the first, with "velho", is refused and triggers the single
    // login; the second repeats it with "novo".
    ASSERT_EQ(server.requests.size(), 2U);
    EXPECT_EQ(server.requests[0].path, QStringLiteral("/api/v1/pessoas/clientes"));
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(server.requests[0].header("Device-Model"), "CAIXA-01");
    EXPECT_EQ(server.requests[1].header("Authorization"), "Bearer novo");

    // The printer group does not renew the session, so the call has to bring an accepted token
    // itself; with "velho" it would end in a 401.
    const ApiCallResponse toggled = test::runTask(ImpressorasGroup::instance().toggleCall.call(
        {.id = QStringLiteral("i1"), .terminalId = QStringLiteral("t1"), .ativo = true, .authToken = QStringLiteral("novo")}));
    EXPECT_EQ(toggled.statusCode(), 200);
    EXPECT_EQ(server.requests.back().path, QStringLiteral("/api/v1/preferencias/impressoras/i1"));
    EXPECT_FALSE(server.requests.back().hasHeader("App-Version"));

    // Neither a manager nor an address is passed, so this call has to find both by itself.
    const ApiCallResponse estados = test::runTask(ListaEstadosBRCall().call());
    EXPECT_EQ(estados.statusCode(), 200);
    EXPECT_EQ(server.requests.back().path, QStringLiteral("/api/v1/localidades/estados"));
    Environment::load({});
}

// Turns JSON text into a value. Json("") in the test below is something else: a value that is
// itself an empty string, where parsing empty text would fail.
Json parsed(const char *text) { return Json::parse(text); }

TEST(ApiCallResults, whatTheScreensRead) {
    EXPECT_EQ(apiErrorMessage(ApiCallResponse(422, parsed(R"({"message":"Nome obrigatório"})"))),
              QStringLiteral("Nome obrigatório"));
    // Four replies that offer no message text: a response without a body, a body that is a string,
    // a message that is a list, and an object without that key. Each yields an empty text, not an
    // exception.
    for (const ApiCallResponse &r : {ApiCallResponse(-1), ApiCallResponse(400, Json("")),
                                     ApiCallResponse(422, parsed(R"({"message":["a","b"]})")),
                                     ApiCallResponse(500, parsed(R"({"erro":"x"})"))}) {
        EXPECT_EQ(apiErrorMessage(r), QString());
    }

    // "id" wins when both keys are present. With "id" null the reader falls back to "_id" and
    // returns "m1"; with neither key, or with no body, the result is empty.
    EXPECT_EQ(createdClienteId(ApiCallResponse(201, parsed(R"({"id":"c1","_id":"m1"})"))), QStringLiteral("c1"));
    EXPECT_EQ(createdClienteId(ApiCallResponse(201, parsed(R"({"id":null,"_id":"m1"})"))), QStringLiteral("m1"));
    EXPECT_EQ(createdClienteId(ApiCallResponse(201, parsed(R"({})"))), QString());
    EXPECT_EQ(createdClienteId(ApiCallResponse(201)), QString());

    // Entries keep their order and letter case, and the number 7 is turned into the text "7"
    // instead of being skipped.
    EXPECT_EQ(availableColors(ApiCallResponse(200, parsed(R"(["#FF0000","#00ff00",7])"))),
              (QStringList{QStringLiteral("#FF0000"), QStringLiteral("#00ff00"), QStringLiteral("7")}));
    // The body is a valid list, so it is the status 500 alone that empties the result.
    EXPECT_TRUE(availableColors(ApiCallResponse(500, parsed(R"(["#FF0000"])"))).isEmpty());

    // Entries without a "name" key and entries that are not objects are passed over, so
    // {"nome":"x"} and 3 leave no gap between the two names.
    EXPECT_EQ(iconNames(ApiCallResponse(200, parsed(R"([{"name":"cafe"},{"nome":"x"},3,{"name":"pizza"}])"))),
              (QStringList{QStringLiteral("cafe"), QStringLiteral("pizza")}));
    // A single object is not treated as a list of one, even though it has the right key.
    EXPECT_TRUE(iconNames(ApiCallResponse(200, parsed(R"({"name":"cafe"})"))).isEmpty());
}

} // namespace
} // namespace pdv
