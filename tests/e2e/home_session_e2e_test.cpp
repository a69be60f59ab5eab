// The terminal's session end to end, in the app's own window over the loopback back office: a fresh
// machine goes through onboarding to the home page, a second start finds the session as it was left,
// the logout waits for unsent changes and then leaves the machine as new.
#include "e2e/app_instance.h"
#include "support/wait_until.h"

#include <QJsonObject>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv {
namespace {

using test::AppInstance;
using test::BackOfficePeer;

const QString kLoginRoute = QStringLiteral("POST /api/v1/auth/login/pdv");
const QString kMeRoute = QStringLiteral("GET /api/v1/auth/me");
const QString kCheckinRoute = QStringLiteral("POST /api/v1/operacao-pdv/terminais/checkin");
const QString kSeedGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");   // Ana Gerente, PIN 1234
const QString kSeedEmpresaId = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
const QString kSeedWelcome = QStringLiteral("Seja bem-vindo <b>Restaurante Sabor da Casa</b>. Boas vendas!");

class HomeSessionEndToEnd : public test::TerminalWithBackOffice<> {
protected:

    static void expectNoWarnings(const AppInstance &app) {
        for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
    }

    [[nodiscard]] qsizetype requests(const QString &route) const { return backOffice.logOf(route).size(); }

    /// The welcome dialog with the seed's company; closed with "Começar".
    void expectWelcomeAndClose(AppInstance &app) {
        QQuickItem *title = app.waitFor("dialogTitle");
        ASSERT_NE(title, nullptr) << "sem as boas-vindas";
        EXPECT_EQ(title->property("text").toString(), kSeedWelcome);
        EXPECT_EQ(app.textOf("confirmButton"), QStringLiteral("Começar"));
        ASSERT_TRUE(app.tapNamed("confirmButton"));
        EXPECT_TRUE(app.waitUntilGone("dialogTitle"));
    }

    /// The drawer's logout entry, its confirmation and the password dialog answered with pin.
    void askLogout(AppInstance &app, const QString &pin) {
        ASSERT_TRUE(app.tapNamed("menuButton"));
        ASSERT_NE(app.waitFor("drawerContent"), nullptr);
        ASSERT_TRUE(app.tapNamed("drawerLogout"));
        QQuickItem *question = app.waitFor("dialogTitle");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->property("text").toString(),
                  QStringLiteral("Deseja sair do terminal? Será preciso fazer o login novamente."));
        ASSERT_TRUE(app.tapNamed("confirmButton"));
        ASSERT_TRUE(app.typeInto("pinPassField", pin));
    }

    /// What a terminal keeps of a session whose app.db is gone (a logout cut short after the wipe, the
    /// file removed by hand): the credentials, the times of a recent login and check-in, its id.
    void storeSessionWithoutLocalData() {
        const test::BackOfficeSession session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        FFAppState state(machine.credentials);
        test::runTask(state.initializePersistedState(std::make_unique<SettingsKeyValueStore>(machine.settingsPath())));
        state.setAuthToken(session.token);
        state.setUsername(test::demoUser);
        state.setPassword(test::demoPassword);
        state.setEmpresaId(kSeedEmpresaId);
        state.setLastLogin(QDateTime::currentDateTimeUtc());
        state.setLastCheckin(QDateTime::currentDateTimeUtc());
        SettingsKeyValueStore preferences(machine.settingsPath());
        test::runTask(preferences.setString(QStringLiteral("terminal_id"), session.terminalId));
        test::drainEvents();
    }

};

TEST_F(HomeSessionEndToEnd, aFreshMachineLogsInOnceAndAStartAgainFindsItsSession) {
    {
        AppInstance app(machine, backOffice);
        ASSERT_TRUE(app.shown());
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("Onboarding"); }, 30'000));
        EXPECT_EQ(app.textOf("usernameField"), QString());
        EXPECT_EQ(app.textOf("passwordField"), QString());
        EXPECT_EQ(requests(kLoginRoute), 0);

        ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
        EXPECT_EQ(app.currentRoute(), QStringLiteral("HomePage"));
        expectWelcomeAndClose(app);

        // Login, current user and check-in once each, in that order: the home page's own validation
        // found both fresh and sent nothing more.
        const QList<QJsonObject> logins = backOffice.logOf(kLoginRoute);
        const QList<QJsonObject> mes = backOffice.logOf(kMeRoute);
        const QList<QJsonObject> checkins = backOffice.logOf(kCheckinRoute);
        ASSERT_EQ(logins.size(), 1);
        ASSERT_EQ(mes.size(), 1);
        ASSERT_EQ(checkins.size(), 1);
        EXPECT_EQ(logins.front().value(QStringLiteral("status")).toInt(), 200);
        EXPECT_LT(logins.front().value(QStringLiteral("seq")).toInt(), mes.front().value(QStringLiteral("seq")).toInt());
        EXPECT_LT(mes.front().value(QStringLiteral("seq")).toInt(), checkins.front().value(QStringLiteral("seq")).toInt());
        EXPECT_EQ(checkins.front().value(QStringLiteral("status")).toInt(), 200);

        const QStringList labels{QStringLiteral("Balcão"),          QStringLiteral("Mesa"),
                                 QStringLiteral("Histórico"),       QStringLiteral("Meu\nCaixa"),
                                 QStringLiteral("Encerra\nmentos"), QStringLiteral("Visão\nGeral"),
                                 QStringLiteral("Configurar"),      QStringLiteral("Cadastros")};
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem *tile = app.find(QStringLiteral("tile_%1").arg(i));
            ASSERT_NE(tile, nullptr) << i;
            EXPECT_EQ(tile->property("label").toString(), labels.at(i));
        }
        // Welcomed once: nothing else opens over the tiles.
        QTest::qWait(800);
        EXPECT_EQ(app.find(QStringLiteral("dialogTitle")), nullptr);

        // The drawer names the seed's terminal.
        ASSERT_TRUE(app.tapNamed("menuButton"));
        ASSERT_NE(app.waitFor("drawerContent"), nullptr);
        EXPECT_EQ(app.find(QStringLiteral("drawerEmpresa"))->property("value").toString(),
                  QStringLiteral("Restaurante Sabor da Casa"));
        EXPECT_EQ(app.find(QStringLiteral("drawerCodigo"))->property("value").toString(), QStringLiteral("PDV01"));
        EXPECT_EQ(app.find(QStringLiteral("drawerTerminalId"))->property("value").toString(), QStringLiteral("35eaaa..."));
        expectNoWarnings(app);
    }

    // Started again on the same machine: the stored session is taken as it is.
    const qsizetype before = backOffice.log().size();
    AppInstance again(machine, backOffice);
    ASSERT_TRUE(again.shown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.find(QStringLiteral("tile_0")) != nullptr; }, 60'000))
        << "a sessão guardada não abriu a página inicial";
    QTest::qWait(800);
    EXPECT_EQ(again.find(QStringLiteral("dialogTitle")), nullptr) << "boas-vindas fora do login";
    EXPECT_NE(again.currentRoute(), QStringLiteral("Onboarding"));
    for (const QString &route : {kLoginRoute, kMeRoute, kCheckinRoute}) {
        qsizetype after = 0;
        const QJsonArray log = backOffice.log();
        for (qsizetype i = before; i < log.size(); ++i) {
            const QJsonObject entry = log.at(i).toObject();
            if (entry.value(QStringLiteral("method")).toString() + u' ' + entry.value(QStringLiteral("path")).toString() == route) ++after;
        }
        EXPECT_EQ(after, 0) << route.toStdString();
    }

    // The page's own way out: its cross asks, "Cancelar" stays, "Confirmar" asks the app to end.
    for (const char *answer : {"cancelButton", "confirmButton"}) {
        ASSERT_TRUE(again.tapNamed("exitButton"));
        QQuickItem *question = again.waitFor("dialogTitle");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->property("text").toString(),
                  QStringLiteral("Tem certeza que deseja sair? O app será iniciado do zero no próximo login"));
        ASSERT_TRUE(again.tapNamed(answer));
        ASSERT_TRUE(again.waitUntilGone("dialogTitle"));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.exitRequests() == 1; }, 15'000)) << again.exitRequests();
    expectNoWarnings(again);
}

TEST_F(HomeSessionEndToEnd, theLogoutWaitsForUnsentChangesThenLeavesTheMachineAsNew) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    expectWelcomeAndClose(app);
    ASSERT_TRUE(test::waitUntil([&] { return app.count(QStringLiteral("usuario_pdv")) >= 2; })) << "o seed não chegou ao app.db";

    // A change the back office refuses to take stays queued, and the logout would delete it.
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                     {QStringLiteral("kind"), QStringLiteral("status")},
                                     {QStringLiteral("status"), 503}}));
    app.connection()->execute(QStringLiteral("UPDATE usuario_pdv SET telefone = ? WHERE id = ?"),
                              {QStringLiteral("11900000000"), kSeedGerente});
    ASSERT_GT(app.count(QStringLiteral("sync_crud")), 0);
    askLogout(app, QStringLiteral("1234"));
    QQuickItem *refusal = app.waitFor("message");
    ASSERT_NE(refusal, nullptr) << "a recusa do logout não apareceu";
    EXPECT_EQ(refusal->property("text").toString(),
              QStringLiteral("Existem vendas ainda não sincronizadas com o servidor. Verifique sua conexão e aguarde "
                             "a sincronização antes de sair."));
    ASSERT_TRUE(app.tapNamed("okButton"));
    EXPECT_TRUE(app.waitUntilGone("message"));
    EXPECT_EQ(app.currentRoute(), QStringLiteral("HomePage"));
    EXPECT_FALSE(app.appState().authToken().isEmpty());
    EXPECT_TRUE(TovraAppState::isInitialized());

    // Once the back office takes it, the logout goes through.
    ASSERT_TRUE(backOffice.reset());
    ASSERT_TRUE(test::waitUntil([&] { return app.count(QStringLiteral("sync_crud")) == 0; }, 60'000)) << "o envio não saiu";
    EXPECT_EQ(backOffice.row(QStringLiteral("usuario_pdv"), kSeedGerente).value(QStringLiteral("telefone")).toString(),
              QStringLiteral("11900000000"));
    askLogout(app, QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("Onboarding"); }, 30'000));
    ASSERT_NE(app.waitFor("passwordField"), nullptr);
    EXPECT_EQ(app.textOf("passwordField"), QString());
    EXPECT_EQ(app.textOf("usernameField"), QString());
    EXPECT_TRUE(app.appState().authToken().isEmpty());
    EXPECT_TRUE(app.appState().password().isEmpty());
    EXPECT_FALSE(app.appState().lastLogin().has_value());
    EXPECT_FALSE(TovraAppState::isInitialized());
    EXPECT_EQ(app.count(QStringLiteral("usuario_pdv")), 0) << "o app.db não foi apagado";
    test::drainEvents();
    EXPECT_EQ(test::runTask(machine.credentials.read(QStringLiteral("ff_authToken"))).value_or(QString()), QString());
    EXPECT_EQ(test::runTask(machine.credentials.read(QStringLiteral("ff_password"))).value_or(QString()), QString());
    expectNoWarnings(app);
}

// The sync withheld while the local copy lacks the terminal: the page says it waits for the server and asks
// nothing; it tries again by itself and opens the tiles once the rows have come.
TEST_F(HomeSessionEndToEnd, withoutItsLocalDataTheHomePageWaitsForSyncByItselfUntilItComes) {
    storeSessionWithoutLocalData();
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/token")},
                                     {QStringLiteral("kind"), QStringLiteral("status")},
                                     {QStringLiteral("status"), 503}}));
    test::HurriedScheduler hurried;
    AppInstance app(machine, backOffice, &hurried);
    ASSERT_TRUE(app.shown());
    const QString waiting = QStringLiteral("Sem conexão com o servidor. O PDV continua sozinho assim que ele responder.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("loadingMessage") == waiting; }, 60'000))
        << "a página não diz que espera o servidor: " << app.textOf("loadingMessage").toStdString();
    EXPECT_EQ(app.find(QStringLiteral("tile_0")), nullptr);
    EXPECT_GT(requests(QStringLiteral("POST /api/v1/powersync/token")), 0);

    // Still withheld across another of its own tries: no question, no tiles.
    const qsizetype tokens = requests(QStringLiteral("POST /api/v1/powersync/token"));
    ASSERT_TRUE(test::waitUntil([&] { return requests(QStringLiteral("POST /api/v1/powersync/token")) > tokens; }, 60'000));
    EXPECT_EQ(app.find(QStringLiteral("retryButton")), nullptr) << "a espera virou uma pergunta";
    EXPECT_EQ(app.find(QStringLiteral("tile_0")), nullptr);

    // The sync service back: its rows arrive and the tiles open by themselves, with no welcome: the terminal
    // was in service, and the manager is told instead that its local copy was not found.
    ASSERT_TRUE(backOffice.reset());
    ASSERT_TRUE(test::waitUntil([&] { return app.count(QStringLiteral("terminal")) > 0; }, 60'000)) << "o terminal não sincronizou";
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("tile_0")) != nullptr; }, 60'000));
    EXPECT_NE(app.waitFor("recoveryNoticeDialog"), nullptr) << "o aviso do banco não encontrado não apareceu";
    EXPECT_EQ(app.find(QStringLiteral("confirmButton")), nullptr) << "as boas-vindas de um primeiro acesso";
    EXPECT_EQ(app.find(QStringLiteral("retryButton")), nullptr);
    EXPECT_EQ(requests(kLoginRoute), 0) << "o login recente não precisava ser renovado";
    expectNoWarnings(app);
}

} // namespace
} // namespace pdv
