// The product-group screens end to end: the seed synced from the loopback back office into a real app.db,
// the list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the colours and icons the back office offers fetched with the session's token and chosen, a group
// created and renamed and brought back by the sync; and the product-form prototypes, which send nothing.
#include "app_kit/app_router.h"
#include "app_kit/custom_functions.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/sync_terminal.h"
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/http/network_http_client.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/theme/mdi_font.h"
#include "ui/ui_window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>


namespace pdv {
namespace {

// From the seed: the waiter may not edit the menu; the manager may.
const QString kGarcomDoSeed = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kSenhaDoGerente = QStringLiteral("1234");

class GruposProdutosEndToEnd : public test::ScreenEndToEnd {
protected:
    QStringList shownNames() const {
        auto *model = qobject_cast<CadastroGruposModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const GrupoProdutoEntityStruct &g : model->grupos()) out << g.nome();
        return out;
    }
    QColor colorOf(const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(name));
        return item ? item->property("color").value<QColor>() : QColor();
    }
};

TEST_F(GruposProdutosEndToEnd, theGroupsComeByOrdemAndTheFormOffersTheBackOfficesColoursAndIcons) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("grupo_produtos")) >= 3;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios.findById(kGarcomDoSeed));
    ASSERT_TRUE(garcom.has_value());

    // The lookups go straight to the request maker, as the app's group does: no interceptor.
    ApiManager manager(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(),
                                                           std::make_shared<QtScheduler>()));
    PreferenciaisGroup preferencias(std::make_shared<const ApiCallChain>(manager));
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices services{.clock = clock,
                                  .scheduler = scheduler,
                                  .notifier = notifier,
                                  .prompter = prompter,
                                  .usuarios = usuarios,
                                  .databases = databases,
                                  .checkInternet = [] { return true; },
                                  .authToken = [token = session.token] { return token; },
                                  .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1")),
                                  .preferencias = [&preferencias]() -> PreferenciaisGroup & { return preferencias; }};
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("CadastroGrupos"), {{QStringLiteral("usuarioPdv"), *usuarioParam(garcom->toStruct())}});
    settle();
    ui.typeInto("pinPassField", kSenhaDoGerente);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 3; }, 5000)) << shownNames().size();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Bebidas"), QStringLiteral("Pratos"), QStringLiteral("Sobremesas")}));
    ASSERT_NE(ui.waitFor("grupoRow0"), nullptr);
    EXPECT_EQ(ui.textOf("cadastroQuantidade"), QStringLiteral("3"));

    ui.tapNamed("grupoRow1");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastrarNovoGrupo"); }, 5000));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Grupo"));
    EXPECT_EQ(ui.textOf("formNomeCabecalho"), QStringLiteral("Pratos"));
    EXPECT_EQ(colorOf("cabecalhoIcone"), QColor(0xE5, 0x39, 0x35));

    // Nine colours, the last one unreadable; eight icons.
    ASSERT_NE(ui.waitFor("corBotao8"), nullptr);
    ASSERT_NE(ui.waitFor("iconeBotao7"), nullptr);
    EXPECT_EQ(colorOf("corBotao8"), QColor(0xC3, 0x48, 0x48));
    EXPECT_EQ(colorOf("corBotao3"), QColor(0x43, 0xA0, 0x47));
    for (const char *route : {"GET /api/v1/preferencias/cores-disponiveis", "GET /api/v1/preferencias/icones"}) {
        SCOPED_TRACE(route);
        const QList<QJsonObject> calls = backOffice.logOf(QString::fromLatin1(route));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
                  QStringLiteral("Bearer ***"));
        EXPECT_EQ(calls[0].value(QStringLiteral("status")).toInt(), 200);
    }

    ui.tapNamed("corBotao3");
    ui.tapNamed("iconeBotao3");
    test::drainEvents();
    EXPECT_EQ(colorOf("cabecalhoIcone"), QColor(0x43, 0xA0, 0x47));
    EXPECT_EQ(colorOf("cabecalhoDisco"), applyWhiteMask(QColor(0x43, 0xA0, 0x47)));
    EXPECT_EQ(ui.textOf("previewIcone"), MdiFont::glyph(QStringLiteral("beer")));
    // The unreadable colour chosen shows the badge in black.
    ui.tapNamed("corBotao8");
    test::drainEvents();
    EXPECT_EQ(colorOf("previewIcone"), QColor(Qt::black));
}

TEST_F(GruposProdutosEndToEnd, aGroupCreatedWithColourAndIconThenRenamedComesBackActive) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("grupo_produtos")) >= 3;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios.findById(kGarcomDoSeed));
    ASSERT_TRUE(garcom.has_value());

    ApiManager manager(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(),
                                                           std::make_shared<QtScheduler>()));
    PreferenciaisGroup preferencias(std::make_shared<const ApiCallChain>(manager));
    GrupoDeProdutosGroup grupos(std::make_shared<const ApiCallChain>(
        manager, ApiInterceptors{std::make_shared<RemoveNullishBodyFields>()}));
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices services{.clock = clock,
                                  .scheduler = scheduler,
                                  .notifier = notifier,
                                  .prompter = prompter,
                                  .usuarios = usuarios,
                                  .databases = databases,
                                  .checkInternet = [] { return true; },
                                  .authToken = [token = session.token] { return token; },
                                  .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1")),
                                  .gruposProdutos = [&grupos]() -> GrupoDeProdutosGroup & { return grupos; },
                                  .preferencias = [&preferencias]() -> PreferenciaisGroup & { return preferencias; }};
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("CadastroGrupos"), {{QStringLiteral("usuarioPdv"), *usuarioParam(garcom->toStruct())}});
    settle();
    ui.typeInto("pinPassField", kSenhaDoGerente);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 3; }, 5000)) << shownNames().size();

    // A new group, switched on, with the fourth colour and the fourth icon.
    ui.tapNamed("novoButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastrarNovoGrupo"); }, 5000));
    settle();
    ui.typeInto("nomeField", QStringLiteral("Petiscos"));
    ui.tapNamed("statusSwitch");
    ASSERT_NE(ui.waitFor("corBotao3"), nullptr);
    ASSERT_NE(ui.waitFor("iconeBotao3"), nullptr);
    ui.tapNamed("corBotao3");
    ui.tapNamed("iconeBotao3");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastroGrupos"); }, 10000));
    settle();
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/cardapio/grupos-produtos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(QStringLiteral("body")).toObject(),
              QJsonDocument::fromJson(R"({"nome":"Petiscos","ativo":true,"corHex":"#43A047","iconName":"beer",
                                          "ativoLocal":true})")
                  .object())
        << QJsonDocument(posts[0]).toJson().toStdString();
    EXPECT_EQ(posts[0].value(QStringLiteral("status")).toInt(), 201);

    // The sync brings the group into app.db, active, with its colour and icon.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("grupo_produtos"),
                          QStringLiteral("nome = 'Petiscos' AND ativo = 1 AND icon_name = 'beer'")) == 1;
    })) << "o grupo não voltou pelo sync";
    // The list opened with hasNewItem loads again a second later; a pull covers a sync slower than that.
    if (!QTest::qWaitFor([&] { return shownNames().contains(QStringLiteral("Petiscos")); }, 2000)) {
        QMetaObject::invokeMethod(router->currentPageModel(), "atualizar");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().contains(QStringLiteral("Petiscos")); }, 5000))
        << shownNames().join(QLatin1Char(',')).toStdString();

    // Renaming it alone keeps it active.
    const QByteArray row = "grupoRow" + QByteArray::number(shownNames().indexOf(QStringLiteral("Petiscos")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastrarNovoGrupo"); }, 5000));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Grupo"));
    EXPECT_EQ(colorOf("previewIcone"), QColor(0x43, 0xA0, 0x47));
    ui.typeInto("nomeField", QStringLiteral("Petiscos da casa"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastroGrupos"); }, 10000));
    settle();
    QList<QJsonObject> patches;
    for (const QJsonValue &entry : backOffice.log()) {
        const QJsonObject call = entry.toObject();
        if (call.value(QStringLiteral("method")).toString() == QLatin1String("PATCH") &&
            call.value(QStringLiteral("path")).toString().startsWith(QLatin1String("/api/v1/cardapio/grupos-produtos/"))) {
            patches << call;
        }
    }
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].value(QStringLiteral("body")).toObject(),
              QJsonDocument::fromJson(R"({"nome":"Petiscos da casa","ativo":true})").object())
        << QJsonDocument(patches[0]).toJson().toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("grupo_produtos"), QStringLiteral("nome = 'Petiscos da casa' AND ativo = 1")) == 1;
    })) << "o novo nome não voltou pelo sync";
}

} // namespace
} // namespace pdv
