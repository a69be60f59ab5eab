/*
 * Checks navigation from a route name or location text to the parameters a page is built with. A
 * router made from the real route table matches the path, merges path, query and extra values into
 * typed parameters, and places the page on a stack. The tests then read the current location, the
 * stack depth and the page's parameters. They also fix what happens when a value is missing,
 * unreadable or of the wrong type, and that a user's password doesn't travel between pages.
 */
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/stack_router.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/gate/pin_pass_model.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

using schema::TipoVenda;

// Gives null when the current page isn't a RoutePageModel, so tests assert on it before reading.
// The pointer belongs to the page that was current at the call; fetch it again after navigating.
template <class P>
const P *pageParams(const StackRouter &router) {
    const auto *model = qobject_cast<const RoutePageModel *>(router.currentPageModel());
    return model ? model->params<P>() : nullptr;
}

// Carries a password on purpose, so that tests can see it being dropped on the way.
UsuarioPdvEntityStruct ana() {
    return UsuarioPdvEntityStruct({.id = QStringLiteral("u1"), .nome = QStringLiteral("Ana"),
                                   .password = QStringLiteral("segredo-da-ana"), .ativo = true});
}

class StackRouterTest : public ::testing::Test {
protected:
    // A new router for each test, so no test starts from the pages another one left.
    std::unique_ptr<StackRouter> router = createRouter();
};

TEST_F(StackRouterTest, startsOnTheHomePageAtTheRoot) {
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("_initialize"));
    ASSERT_NE(pageParams<HomePageParams>(*router), nullptr);
    EXPECT_FALSE(pageParams<HomePageParams>(*router)->fromLogin);
}

// Every route, in the order in which the first matching path wins, reached by its name.
TEST_F(StackRouterTest, everyRouteHasItsNameAndPathAndNavigates) {
    // Compared with the table index by index, so moving, adding or removing a route means changing
    // this list too. The order matters because the first matching path wins.
    const std::pair<const char *, const char *> routes[] = {
        {"_initialize", "/"}, {"Conexao", "/conexao"}, {"CadastroClientes", "/cadastroClientes"},
        {"Vendas-Impressoes", "/vendas-impressoes"}, {"MeuCaixa", "/meuCaixa"},
        {"EncerramentoPage", "/encerramentoPage"}, {"HistoricoEncerramentos", "/historicoEncerramentos"},
        {"Onboarding", "/onboarding"}, {"VisaoGeral", "/visaoGeral"},
        {"TesteCadastrarProduto2", "/testeCadastrarProduto2"}, {"Manutencao", "/manutencao"},
        {"CadastrarProduto", "/cadastrarProduto"}, {"Vendas", "/vendas"}, {"CadastroProdutos", "/cadastroProdutos"},
        {"Cadastros", "/cadastros"}, {"Configurar", "/configurar"}, {"CadastroUsuarios", "/cadastroUsuarios"},
        {"resumoCaixa", "/resumo-caixa"}, {"CadastrarProdutoSimples", "/cadastrarProdutoSimples"},
        {"HistoricoVendas", "/historicoVendas"}, {"CadastrarNovoGrupo", "/cadastrarNovoGrupo"},
        {"CadastrarNovoCliente", "/cadastrarNovoCliente"}, {"Impressoras", "/impressoras"},
        {"encerraCaixa", "/encerraCaixa"}, {"impressora_com_configuracoes", "/paginas-futuras/impressora-config"},
        {"CadastrarNovoUsuario", "/cadastrarNovoUsuario"}, {"CadastroGrupoComplementos", "/cadastroGrupoComplementos"},
        {"CadastrarNovoGrupoComplementos", "/cadastrarNovoGrupoComplementos"},
        {"CadastroComplementos", "/cadastroComplementos"}, {"CadastroNovoComplemento", "/cadastroNovoComplemento"},
        {"ConfirmacaoVendaPage", "/confirmacaoVendaPage"}, {"PagamentoDivide", "/pagamentoDivide"},
        {"PagamentoInicio", "/pagamentoInicio"}, {"CadastroGrupos", "/cadastroGrupos"},
        {"ExtratoVenda", "/extratoVenda"}, {"Impressoras-config", "/impressoras-configura"}, {"PinPass", "/pinPass"},
        {"HomePage", "/homePage"}, {"AbrirMesas", "/abrirMesas"}, {"VendaBalcao", "/vendaBalcao"},
        {"VendaMesa", "/vendaMesa"}, {"PaymentPage", "/paymentPage"}, {"Preferencias", "/preferencias"},
        {"HistoricoImpressoes", "/historicoImpressoes"}, {"DetalheImpressao", "/detalheImpressao"},
    };
    const std::vector<FFRoute> table = createRoutes();
    // Stops the test on a difference in size, as the loop below would otherwise read past the end
    // of this array.
    ASSERT_EQ(table.size(), std::size(routes));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromLatin1(routes[i].first);
        SCOPED_TRACE(routes[i].first);
        EXPECT_EQ(table[i].name, name);
        EXPECT_EQ(table[i].path, QString::fromLatin1(routes[i].second));

        NavigationExtra extra;
        Router::QueryParameters query;
        // This page can't be built without a sale type, and a failed build would leave the
        // previous route current.
        if (name == QLatin1String("PagamentoInicio")) query.insert(QStringLiteral("tipoVenda"), QStringLiteral("mesa"));
        if (name == QLatin1String("CadastrarProduto")) query.insert(QStringLiteral("isEditing"), QStringLiteral("false"));
        if (name == QLatin1String("PinPass")) {
            extra.emplace(QStringLiteral("onSuccess"),
                          PinPassOnSuccess([](UsuarioPdvEntity, QObject *) -> QCoro::Task<> { co_return; }));
            const AuthorizeByPassword authorize = [](QString) -> QCoro::Task<UsuarioPdvEntity> {
                co_return UsuarioPdvEntity{};
            };
            extra.emplace(QStringLiteral("authorizeByPassword"), authorize);
        }
        router->goNamed(name, query, std::move(extra));
        EXPECT_EQ(router->currentRouteName(), name);
        // The path is compared without the query, since a location such as that of PagamentoInicio
        // carries one.
        EXPECT_EQ(QUrl(router->currentLocation()).path(), QString::fromLatin1(routes[i].second));
    }
}

struct HomeCase {
    const char *location;
    const char *route;
    bool fromLogin;
};

TEST_F(StackRouterTest, theHomePageKnowsWhetherItCameFromTheLogin) {
    // Unknown paths, and a known path with a trailing slash, show the start page. That page
    // reports false even when the query says fromLogin=true; the parameter counts on /homePage
    // alone.
    const HomeCase cases[] = {
        {"/homePage?fromLogin=true", "HomePage", true},
        {"/homePage?fromLogin=1", "HomePage", false},   // only the exact text "true" is true
        {"/homePage?fromLogin=TRUE", "HomePage", false},
        {"/homePage", "HomePage", false},
        {"/homePage?naoDeclarado=x&fromLogin=true", "HomePage", true},   // undeclared parameters are ignored
        {"/?fromLogin=true", "_initialize", false},
        {"/nope", "_initialize", false},
        {"/nope?fromLogin=true", "_initialize", false},
        {"/vendaMesa/", "_initialize", false},
    };
    for (const HomeCase &c : cases) {
        SCOPED_TRACE(c.location);
        // Moves to another page first, so a navigation that did nothing couldn't pass on the page
        // left by the previous case.
        router->go(QStringLiteral("/vendas"));
        router->go(QString::fromLatin1(c.location));
        EXPECT_EQ(router->currentRouteName(), QString::fromLatin1(c.route));
        ASSERT_NE(pageParams<HomePageParams>(*router), nullptr);
        EXPECT_EQ(pageParams<HomePageParams>(*router)->fromLogin, c.fromLogin);
        // The location stays as it was asked for, even when the start page is shown for an unknown
        // path.
        EXPECT_EQ(router->currentLocation(), QString::fromLatin1(c.location));
    }
}

TEST_F(StackRouterTest, falseWhenAbsentOnlyWhereTheRouteSaysSo) {
    router->go(QStringLiteral("/vendaMesa"));
    const auto *mesa = pageParams<VendaMesaParams>(*router);
    ASSERT_NE(mesa, nullptr);
    // A missing flag becomes false here, while the other parameters stay empty.
    EXPECT_FALSE(mesa->existentMesa);
    EXPECT_FALSE(mesa->usuarioPdv.has_value());
    EXPECT_FALSE(mesa->mesaIdFromList.has_value());
    EXPECT_FALSE(mesa->fromContext.has_value());

    router->go(QStringLiteral("/cadastrarNovoGrupo"));
    ASSERT_NE(pageParams<CadastrarNovoGrupoParams>(*router), nullptr);
    EXPECT_FALSE(pageParams<CadastrarNovoGrupoParams>(*router)->isEditing);

    router->go(QStringLiteral("/cadastrarProduto"));
    ASSERT_NE(pageParams<CadastrarProdutoParams>(*router), nullptr);
    // Unlike the flag of CadastrarNovoGrupo, this one keeps absent apart from false.
    EXPECT_FALSE(pageParams<CadastrarProdutoParams>(*router)->isEditing.has_value());

    // The context decodes to "{not json", which can't be parsed.
    router->go(QStringLiteral("/vendaBalcao?existentVenda=true&existentVendaContext=%7Bnot%20json"));
    const auto *balcao = pageParams<VendaBalcaoParams>(*router);
    ASSERT_NE(balcao, nullptr);
    EXPECT_TRUE(balcao->existentVenda);
    EXPECT_FALSE(balcao->existentVendaContext.has_value());   // unreadable is absent, the page still builds
}

TEST_F(StackRouterTest, theLocationCarriesAnyTextAndTheBaseRouteDropsTheQuery) {
    // Holds characters with a meaning in a URL: unescaped, & would split the value and # would end
    // the query. The text must come back exactly as it went in.
    const QString awkward = QStringLiteral("5 & 6=7+8#9%10/ç?");
    // withoutNulls drops the entry that has no value, so its name doesn't appear in the location
    // at all.
    router->goNamed(QStringLiteral("VendaMesa"), withoutNulls({{QStringLiteral("mesaIdFromList"), awkward},
                                                               {QStringLiteral("existentMesa"), std::nullopt}}));
    ASSERT_NE(pageParams<VendaMesaParams>(*router), nullptr);
    EXPECT_EQ(pageParams<VendaMesaParams>(*router)->mesaIdFromList, awkward);
    EXPECT_FALSE(router->currentLocation().contains(QStringLiteral("existentMesa")));

    AppRouter appRouter;
    // Given a plain pointer; the fixture keeps ownership of the router and outlives this object.
    appRouter.init(router.get());
    EXPECT_EQ(appRouter.getCurrentBaseRoute(), QStringLiteral("/vendaMesa"));
    router->go(QStringLiteral("/vendaMesa?mesaIdFromList=5"));
    EXPECT_EQ(appRouter.getCurrentBaseRoute(), QStringLiteral("/vendaMesa"));
    EXPECT_EQ(pageParams<VendaMesaParams>(*router)->mesaIdFromList, QStringLiteral("5"));
}

TEST_F(StackRouterTest, aUserTravelsWithoutItsPassword) {
    // Two checks follow: the password isn't in the location text, and the user rebuilt from that
    // text has none.
    router->goNamed(QStringLiteral("MeuCaixa"), {{QStringLiteral("usuarioPdv"), *serializeParam(ana())}});
    EXPECT_FALSE(router->currentLocation().contains(QStringLiteral("segredo")));
    ASSERT_NE(pageParams<UsuarioPdvParams>(*router), nullptr);
    // Copied, so it doesn't depend on the page staying current.
    const OptionalUsuario fromQuery = pageParams<UsuarioPdvParams>(*router)->usuarioPdv;
    ASSERT_TRUE(fromQuery.has_value());
    EXPECT_EQ(fromQuery->nome(), QStringLiteral("Ana"));
    EXPECT_FALSE(fromQuery->hasPassword());

    // A record handed over in the extra loses it too, and the extra wins over the query.
    UsuarioPdvEntityStruct bia = ana();
    // Same user under another name, so the name shows whether the extra or the query was used.
    bia.setNome(QStringLiteral("Bia"));
    router->goNamed(QStringLiteral("MeuCaixa"), {{QStringLiteral("usuarioPdv"), *serializeParam(ana())}},
                    {{QStringLiteral("usuarioPdv"), bia}});
    const OptionalUsuario fromExtra = pageParams<UsuarioPdvParams>(*router)->usuarioPdv;
    ASSERT_TRUE(fromExtra.has_value());
    EXPECT_EQ(fromExtra->nome(), QStringLiteral("Bia"));
    EXPECT_FALSE(fromExtra->hasPassword());
}

// One navigation request that must be refused. The text names the case in the failure output.
struct FailedBuild {
    const char *what;
    QString name;
    Router::QueryParameters query;
    NavigationExtra extra;
};

TEST_F(StackRouterTest, aPageThatCantBeBuiltLeavesTheCurrentPage) {
    // Required values fail the build when missing or unreadable: "Mesa" with a capital isn't the
    // word "mesa". Callbacks can't be given as text, and an extra of the wrong type, such as 42
    // for a user or 300 for a transition, is an error rather than treated as absent.
    const std::vector<FailedBuild> cases = {
        {"PagamentoInicio sem tipoVenda", QStringLiteral("PagamentoInicio"), {}, {}},
        {"PagamentoInicio com tipoVenda ilegível", QStringLiteral("PagamentoInicio"),
         {{QStringLiteral("tipoVenda"), QStringLiteral("Mesa")}}, {}},
        {"PinPass sem callbacks", QStringLiteral("PinPass"), {}, {}},
        {"PinPass com callback em texto", QStringLiteral("PinPass"),
         {{QStringLiteral("onSuccess"), QStringLiteral("x")},
          {QStringLiteral("authorizeByPassword"), QStringLiteral("y")}},
         {}},
        {"extra de outro tipo", QStringLiteral("MeuCaixa"), {}, {{QStringLiteral("usuarioPdv"), 42}}},
        {"transição de outro tipo", QStringLiteral("Vendas"), {}, {{QString(kTransitionInfoKey.toString()), 300}}},
        {"rota desconhecida", QStringLiteral("Nope"), {}, {}},
    };
    router->go(QStringLiteral("/vendaMesa?mesaIdFromList=3"));
    for (const FailedBuild &c : cases) {
        SCOPED_TRACE(c.what);
        // Replace is the hard case: if the old page were removed before the new one was built, a
        // failure would lose it. The location and a depth of 1 show that it stays.
        router->goNamed(c.name, c.query, c.extra, NavigationMode::Replace);
        EXPECT_EQ(router->currentLocation(), QStringLiteral("/vendaMesa?mesaIdFromList=3"));
        EXPECT_EQ(router->depth(), 1);
    }
    // After all the refusals the router still navigates, here with a readable sale type.
    router->goNamed(QStringLiteral("PagamentoInicio"), {{QStringLiteral("tipoVenda"), QStringLiteral("balcao")}});
    ASSERT_NE(pageParams<PagamentoInicioParams>(*router), nullptr);
    EXPECT_EQ(pageParams<PagamentoInicioParams>(*router)->tipoVenda, TipoVenda::balcao);
}

TEST_F(StackRouterTest, thePasswordStrategyIsPageOnlyForTheExactWord) {
    // A text that is present but null and a parameter that is absent are separate cases, and both
    // end as dialog. So does "Page", since the comparison minds capitals.
    const std::pair<std::optional<QString>, ProtectedRenderType> cases[] = {
        {QStringLiteral("page"), ProtectedRenderType::page}, {QStringLiteral("Page"), ProtectedRenderType::dialog},
        {QStringLiteral("dialog"), ProtectedRenderType::dialog}, {QString(), ProtectedRenderType::dialog},
        {QStringLiteral("modal"), ProtectedRenderType::dialog}, {std::nullopt, ProtectedRenderType::dialog},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<ausente>")).toStdString());
        // An absent strategy is left out of the query altogether, instead of being sent as empty
        // text.
        const auto query = withoutNulls({{QStringLiteral("passwordInputStrategy"), text}});
        router->goNamed(QStringLiteral("HistoricoVendas"), query);
        ASSERT_NE(pageParams<HistoricoVendasParams>(*router), nullptr);
        EXPECT_EQ(pageParams<HistoricoVendasParams>(*router)->passwordInputStrategy, expected);
        router->goNamed(QStringLiteral("ExtratoVenda"), query);
        ASSERT_NE(pageParams<ExtratoVendaParams>(*router), nullptr);
        EXPECT_EQ(pageParams<ExtratoVendaParams>(*router)->passwordInputStrategy, expected);
    }
}

TEST_F(StackRouterTest, replacePushAndSafePop) {
    router->goNamed(QStringLiteral("Cadastros"));
    router->goNamed(QStringLiteral("CadastroClientes"), {}, {}, NavigationMode::Push);
    // The depth goes 1, 2, 2: the push adds a page and the replace swaps the top one, so Cadastros
    // is still beneath it.
    router->goNamed(QStringLiteral("CadastrarNovoCliente"), {}, {}, NavigationMode::Replace);
    EXPECT_EQ(router->depth(), 2);
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/cadastrarNovoCliente"));
    EXPECT_FALSE(pageParams<CadastrarNovoClienteParams>(*router)->returnSavedCliente);

    router->safePop();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/cadastros"));
    router->safePop();   // the only page: back to the root
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/"));
    EXPECT_EQ(router->depth(), 1);

    // Builds a stack of two, so that the plain navigation after it has something to clear.
    router->goNamed(QStringLiteral("Vendas"), {}, {}, NavigationMode::Push);
    router->goNamed(QStringLiteral("Configurar"));   // go leaves only the new page
    EXPECT_EQ(router->depth(), 1);
}

// The three constructor arguments are path, query and extra values, from the lowest to the highest
// precedence.
TEST(FFParameters, extraWinsAndTheTransitionAloneIsEmpty) {
    const FFParameters none({}, {}, {});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.transitionInfo().hasTransition);
    // Without a transition in the extra, a default of 300 ms with hasTransition false is returned.
    EXPECT_EQ(none.transitionInfo().duration, std::chrono::milliseconds(300));

    const TransitionInfo slide{true, TransitionType::RightToLeft, std::chrono::milliseconds(150)};
    const FFParameters onlyTransition({}, {}, {{kTransitionInfoKey.toString(), slide}});
    // The transition says how to show the page and isn't a parameter of it, so it doesn't count
    // here.
    EXPECT_TRUE(onlyTransition.isEmpty());
    EXPECT_EQ(onlyTransition.transitionInfo().transitionType, TransitionType::RightToLeft);

    // The name a is in all three sources with different values, so the result tells which one won.
    // The path's text isn't a number at all.
    const FFParameters both({{QStringLiteral("a"), QStringLiteral("path")}},
                            {{QStringLiteral("a"), QStringLiteral("7")}},
                            {{QStringLiteral("a"), QStringLiteral("8")}, {QStringLiteral("b"), 9}});
    EXPECT_FALSE(both.isEmpty());
    EXPECT_EQ(both.getParam<int>(QStringLiteral("a")), 8);   // a text in the extra is read as text
    EXPECT_EQ(both.getParam<int>(QStringLiteral("b")), 9);
    // A number in the extra isn't turned into text; asking for the wrong type throws, while a
    // missing name gives an empty result.
    EXPECT_THROW((void)both.getParam<QString>(QStringLiteral("b")), RouteBuildError);
    EXPECT_FALSE(both.getParam<int>(QStringLiteral("c")).has_value());
    const FFParameters queryOverPath({{QStringLiteral("a"), QStringLiteral("1")}},
                                     {{QStringLiteral("a"), QStringLiteral("2")}}, {});
    EXPECT_EQ(queryOverPath.getParam<int>(QStringLiteral("a")), 2);
}

// Follows the callbacks from the navigation extra into the page: typing a password calls
// authorize, and its outcome decides between showing the error and calling onSuccess.
TEST(PinPassRoute, thePageRunsTheCallbacksItWasGiven) {
    std::unique_ptr<StackRouter> router = createRouter();
    QStringList typed;
    QString succeededWith;
    QObject *context = nullptr;
    const AuthorizeByPassword authorize = [&typed](QString password) -> QCoro::Task<UsuarioPdvEntity> {
        typed << password;
        // A thrown domain error is how a wrong password is reported; the page shows its message as
        // the error text.
        if (password != QLatin1String("1234")) throw ValidationDomainError(QStringLiteral("Senha incorreta"));
        co_return UsuarioPdvEntity{.id = QStringLiteral("u9"), .nome = QStringLiteral("Caio")};
    };
    const PinPassOnSuccess onSuccess = [&](UsuarioPdvEntity user, QObject *ctx) -> QCoro::Task<> {
        succeededWith = user.nome;
        context = ctx;
        co_return;
    };
    router->goNamed(QStringLiteral("PinPass"), {},
                    {{QStringLiteral("onSuccess"), onSuccess}, {QStringLiteral("authorizeByPassword"), authorize}},
                    NavigationMode::Replace);
    auto *model = qobject_cast<PinPassModel *>(router->currentPageModel());
    ASSERT_NE(model, nullptr);
    // Callbacks are handed over in memory and leave no trace in the location.
    EXPECT_FALSE(router->currentLocation().contains(QStringLiteral("onSuccess")));

    model->pin()->type(QStringLiteral("0000"));
    test::runTask(model->onPasswordTyped());
    EXPECT_EQ(model->shownError(), QStringLiteral("Senha incorreta"));
    EXPECT_TRUE(succeededWith.isEmpty());

    // Cleared so that the second attempt holds 1234 alone, not the digits of the first.
    model->pin()->clear();
    model->pin()->type(QStringLiteral("1234"));
    test::runTask(model->onPasswordTyped());
    EXPECT_EQ(typed, (QStringList{QStringLiteral("0000"), QStringLiteral("1234")}));
    EXPECT_EQ(succeededWith, QStringLiteral("Caio"));
    // The success callback receives the page's own model as its context object.
    EXPECT_EQ(context, model);
}

} // namespace
} // namespace pdv
