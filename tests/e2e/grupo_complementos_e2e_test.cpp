// The complement-group screens end to end: the seed synced from the loopback back office into a real app.db,
// the list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the new group posted to the back office and brought back by its sync into the list.
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/sync_terminal.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/http/network_http_client.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QJsonDocument>
#include <QQmlExtensionPlugin>
#include <QTest>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

// From the seed: the waiter may not edit the menu; the manager may.
const QString kGarcomSeed = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kSenhaGerente = QStringLiteral("1234");

class GrupoComplementosEndToEnd : public test::ScreenEndToEnd {
protected:
    // The names on the list's rows, as shown.
    QStringList shownNames() const {
        auto *model = qobject_cast<CadastroGrupoComplementosModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const GrupoComplementosEntityStruct &g : model->grupos()) out << g.nome();
        return out;
    }
};

TEST_F(GrupoComplementosEndToEnd, aManagersPasswordThenNovoAndSalvarPostTheGroupAndItsSyncListsIt) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("grupo_complementos")) > 0;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios.findById(kGarcomSeed));
    ASSERT_TRUE(garcom.has_value());
    const qint64 gruposNoSeed = sync.count(QStringLiteral("grupo_complementos"));

    // The terminal's calls to this back office: the request maker over the platform client, the cleaner.
    ApiManager manager(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(),
                                                           std::make_shared<QtScheduler>()));
    GrupoDeComplementosGroup grupos(std::make_shared<const ApiCallChain>(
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
                                  .gruposComplementos = [&grupos]() -> GrupoDeComplementosGroup & { return grupos; }};
    router->setScreenServices(&services);

    // The waiter opens the list from the menu: the manager's password lets it open.
    router->goNamed(QStringLiteral("CadastroGrupoComplementos"),
                    {{QStringLiteral("usuarioPdv"), *usuarioParam(garcom->toStruct())}});
    settle();
    ui.typeInto("pinPassField", kSenhaGerente);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == gruposNoSeed; }, 5000)) << shownNames().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return router->currentRouteName() == QLatin1String("CadastrarNovoGrupoComplementos"); }, 5000));
    settle();
    ui.typeInto("nomeField", QStringLiteral("Molhos da casa"));
    ui.tapNamed("statusSwitch");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return router->currentRouteName() == QLatin1String("CadastroGrupoComplementos"); }, 10000));
    settle();
    // Back on the list, no password again: the manager travelled on as usuarioPdvAcesso.
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);

    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/cardapio/grupos-complementos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(QJsonDocument(posts[0].value(QStringLiteral("body")).toObject()).toJson(QJsonDocument::Compact),
              R"({"ativo":true,"nome":"Molhos da casa","obrigatorio":false})")
        << QJsonDocument(posts[0]).toJson().toStdString();

    // The sync brings the group into app.db; the list's own reload (or a pull) shows it.
    ASSERT_TRUE(test::waitUntil(
        [&] { return sync.count(QStringLiteral("grupo_complementos"), QStringLiteral("nome = 'Molhos da casa'")) == 1; }))
        << "o grupo não voltou pelo sync";
    if (!shownNames().contains(QStringLiteral("Molhos da casa"))) {
        QMetaObject::invokeMethod(router->currentPageModel(), "atualizar");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames().contains(QStringLiteral("Molhos da casa")); }, 5000))
        << shownNames().join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace pdv
