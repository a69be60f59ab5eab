// The registration menu and the client list end to end: the seed synced from the loopback back office into a
// real app.db, the menu's counts and the client list shown by the real router in a real window, the
// manager's password typed in the real modal for a waiter, and a client the back office adds while the list
// waits after a save brought down by sync in time for the second load.
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "pages/geral/cadastros/cadastros_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/async/virtual_time.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// From the seed: the waiter may not register clients; the manager may.
const QString kGarcomCadastros = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kGerenteCadastros = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kClienteDoSeed = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");

class CadastrosEndToEnd : public test::ScreenEndToEnd {
protected:
    // The registries are read for the logged-in company, as in the app after its login.
    void SetUp() override {
        installPersistedAppState(&sessao);
        ScreenEndToEnd::SetUp();
    }
    void TearDown() override {
        router.reset();
        installPersistedAppState(nullptr);
        ScreenEndToEnd::TearDown();
    }
    QStringList clientesShown() const {
        auto *model = qobject_cast<CadastroClientesModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const ClienteEntityStruct &c : model->clientes()) out << c.nome();
        return out;
    }
    QString contagem(int tile) const {
        QQuickItem *item = ui.find(QStringLiteral("cadastroTile%1").arg(tile));
        QQuickItem *text = item ? item->findChild<QQuickItem *>(QStringLiteral("tileContagem")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    test::SeedSession sessao;
};

TEST_F(CadastrosEndToEnd, theMenuCountsTheSeedAndAWaiterNeedsTheManagersPinForTheClients) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    sessao.token = session.token;
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("produto")) >= 30 && sync.count(QStringLiteral("grupo_produtos")) >= 3 &&
               sync.count(QStringLiteral("cliente")) >= 1 && sync.count(QStringLiteral("grupo_complementos")) >= 2 &&
               sync.count(QStringLiteral("complemento_produto")) >= 6;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios.findById(kGarcomCadastros));
    ASSERT_TRUE(garcom.has_value());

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
                                  .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1"))};
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("Cadastros"), {{QStringLiteral("usuarioPdv"), *usuarioParam(garcom->toStruct())}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contagem(1) == QStringLiteral("30"); }, 5000)) << contagem(1).toStdString();
    // Usuários, Produtos, Grupos de Produtos, Clientes, Grupo de Complementos, Complementos.
    EXPECT_EQ((QStringList{contagem(0), contagem(1), contagem(2), contagem(3), contagem(4), contagem(5)}),
              (QStringList{QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("6")}));

    ui.tapNamed("cadastroTile3");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroClientes"));
    // The waiter lacks the permission: the pad asks, refuses the waiter's own PIN, and takes the manager's.
    ui.typeInto("pinPassField", QStringLiteral("5678"));
    // The refused digits stay in, shown as wrong, until the pad clears them for the next try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem *field = ui.find(QStringLiteral("pinPassField"));
            return field && field->property("text").toString().isEmpty();
        },
        5000));
    EXPECT_TRUE(clientesShown().isEmpty());
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 5000));
    EXPECT_EQ(clientesShown(), QStringList{QStringLiteral("Maria Souza")});
    ASSERT_NE(ui.waitFor("clienteRow0"), nullptr);

    // The manager who typed the PIN travels on.
    ui.tapNamed("voltarButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("Cadastros"));
    const auto *menu = qobject_cast<CadastrosModel *>(router->currentPageModel());
    ASSERT_NE(menu, nullptr);
    ui.tapNamed("cadastroTile3");
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 5000));
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
}

TEST_F(CadastrosEndToEnd, aClientAddedDuringTheWaitAfterASaveShowsOnTheSecondLoad) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    sessao.token = session.token;
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("cliente")) >= 1;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> gerente = test::runTask(usuarios.findById(kGerenteCadastros));
    ASSERT_TRUE(gerente.has_value());

    // The list's wait runs on virtual time, so the client can be known to have arrived before it ends.
    VirtualTime espera;
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices services{.clock = clock,
                                  .scheduler = espera,
                                  .notifier = notifier,
                                  .prompter = prompter,
                                  .usuarios = usuarios,
                                  .databases = databases,
                                  .checkInternet = [] { return true; },
                                  .authToken = [token = session.token] { return token; },
                                  .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1"))};
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("CadastroClientes"), {{QStringLiteral("hasNewItem"), QStringLiteral("true")},
                                                         {QStringLiteral("usuarioPdv"),
                                                          *usuarioParam(gerente->toStruct())}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 5000));

    QJsonObject novo = backOffice.row(QStringLiteral("cliente"), kClienteDoSeed);
    ASSERT_FALSE(novo.isEmpty());
    novo[QStringLiteral("id")] = QStringLiteral("e2e-cliente-novo");
    novo[QStringLiteral("nome")] = QStringLiteral("Cliente Recém-Salvo");
    novo[QStringLiteral("cpf")] = QJsonValue::Null;
    novo[QStringLiteral("data_criacao")] = QStringLiteral("2026-06-01T09:00:00.000-03:00");
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("cliente"), QStringLiteral("e2e-cliente-novo"), novo));
    ASSERT_TRUE(test::waitUntil([&] { return sync.count(QStringLiteral("cliente")) >= 2; }));
    espera.advance(999ms);
    test::drainEvents();
    EXPECT_EQ(clientesShown().size(), 1);
    espera.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 2; }, 5000));
    EXPECT_EQ(clientesShown().front(), QStringLiteral("Cliente Recém-Salvo"));
}

} // namespace
} // namespace pdv
