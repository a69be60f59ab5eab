// The preferences end to end: the seed synced from the loopback back office into a real app.db, the
// terminal context loaded over it, the menu and the preferences screen driven in a real window through the
// real router, the save uploaded back, and the order numbers then handed out from the saved range.
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/screen_services.h"
#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "pages/configurar/preferencias/preferencias_model.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// The synced terminal starts with the Bar printer selected, so choosing this one is a real change.
// The same id is then expected in app.db and in the back office.
const QString kCozinhaDoSeed = QStringLiteral("d3510f35-0189-5508-8fa2-86b9a01fd5ba");
// Key of the terminal's one preferences row. The save must update this row, so both the local
// count and the back office lookup go through it.
const QString kPreferenciasDoSeed = QStringLiteral("0e0b99c2-3353-5859-b69c-b27fa7c5096a");

// Shares process-wide state with the app: the persisted session and the loaded terminal context.
// TearDown resets both, so nothing carries over to the next test.
class PreferenciasEndToEnd : public test::ScreenEndToEnd {
protected:
    void SetUp() override {
        test::ScreenEndToEnd::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        installPersistedAppState(&sessao);
    }
    void TearDown() override {
        // The services struct is a local of the test body and is gone by now, so the router drops
        // its pointer before the base class tears down.
        router->setScreenServices(nullptr);
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::ScreenEndToEnd::TearDown();
    }

    test::SeedSession sessao;
};

TEST_F(PreferenciasEndToEnd, theSavedRangeIsStoredUploadedAndHandedOut) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    sessao.token = session.token;
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    // The context load and the screen read these tables, so both wait until the rows are in
    // app.db. Two printers are needed for the list checked below.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("impressora_terminal_map")) >= 2 &&
               sync.count(QStringLiteral("preferencias_terminal")) == 1 && sync.count(QStringLiteral("terminal")) >= 1 &&
               sync.count(QStringLiteral("empresa")) >= 1;
    })) << "o seed não chegou ao app.db";
    const AppDatabaseSource &databases = sync.databases();
    test::runTask(loadTovraAppState(databases, test::windows));

    DbUsuarioPdvReader usuarios(databases);
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices services{.clock = clock,
                                  .scheduler = scheduler,
                                  .notifier = notifier,
                                  .prompter = prompter,
                                  .usuarios = usuarios,
                                  .databases = databases};
    // Set before the first navigation, because the router keeps the address while it shows the
    // screens.
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("Configurar"));
    settle();
    ui.tapNamed("preferenciasTile");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("Preferencias"); }, 15'000));
    settle();
    ASSERT_NE(ui.waitFor("impressoraDropDown"), nullptr);
    auto *model = qobject_cast<PreferenciasModel *>(router->currentPageModel());
    ASSERT_NE(model, nullptr);
    // "Nenhum" comes first and stands for no printer; the two synced printers follow it.
    EXPECT_EQ(model->rotulos(), QStringList({"Nenhum", "Cozinha", "Bar"}));
    EXPECT_EQ(model->impressoraEscolhida(), QStringLiteral("09ef1e21-a039-53bc-abf6-406e8b1fceed")) << "the seed's Bar";

    // The printer is chosen through the model, while the range below is typed into the real
    // fields.
    model->escolherImpressora(kCozinhaDoSeed);
    ui.tapNamed("senhaAbrirButton");
    ASSERT_NE(ui.waitFor("minimoFieldInput"), nullptr);
    ui.typeInto("minimoFieldInput", QStringLiteral("5"));
    ui.typeInto("maximoFieldInput", QStringLiteral("7"));
    ui.typeInto("proximoFieldInput", QStringLiteral("5"));
    ui.tapNamed("salvarButton");
    // Returning to the menu marks the end of the save, so app.db is checked next without waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("Configurar"); }, 15'000));
    settle();

    // The test never touches compartilhar_mesas; it is matched to show that the save leaves it at
    // 1.
    EXPECT_EQ(sync.count(QStringLiteral("preferencias_terminal"),
                         QStringLiteral("id = ? AND impressora_finalizacao_id = ? AND senha_numero_min = 5 AND "
                                        "senha_numero_max = 7 AND senha_proximo_numero = 5 AND compartilhar_mesas = 1"),
                         {kPreferenciasDoSeed, kCozinhaDoSeed}),
              1);
    // An empty upload queue alone doesn't prove what the back office stored, so the row is read
    // too. A missing value reads as 0 and keeps the wait going.
    ASSERT_TRUE(test::waitUntil([&] {
        const QJsonObject row = backOffice.row(QStringLiteral("preferencias_terminal"), kPreferenciasDoSeed);
        return !sync.hasPendingUploads() && row.value(QStringLiteral("senha_numero_max")).toInt() == 7;
    })) << "a gravação não chegou ao back office";
    const QJsonObject enviado = backOffice.row(QStringLiteral("preferencias_terminal"), kPreferenciasDoSeed);
    EXPECT_EQ(enviado.value(QStringLiteral("senha_numero_min")).toInt(), 5);
    EXPECT_EQ(enviado.value(QStringLiteral("impressora_finalizacao_id")).toString(), kCozinhaDoSeed);

    // Built over the same databases and not from the screen, so the numbers come from the stored
    // row.
    SenhaVendaService senhas(makeConfiguracoesRepository(databases));
    std::vector<qint64> entregues;
    // Each reservation finishes before the next starts. Four calls over the range 5 to 7 give 5,
    // 6, 7 and then wrap to the minimum, 5.
    for (int i = 0; i < 4; ++i) entregues.push_back(test::runTask(senhas.reserveNextSenha()));
    EXPECT_EQ(entregues, (std::vector<qint64>{5, 6, 7, 5}));
}

} // namespace
} // namespace pdv
