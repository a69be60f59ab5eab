// "Meu Caixa" end to end: a logged-in terminal on the seed synced from the loopback back office, from the
// home page's tile through the manager's PIN to a reinforcement and a withdrawal recorded at the back
// office, then the closing with the counted cash and its report printed on the back office's printer sink.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/session_services.h"
#include "app_kit/nav/stack_router.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "pages/caixa/meu_caixa/meu_caixa_model.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/core/print/print_http_stack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::meu_caixa_e2e {
namespace {

// Id that the PIN 1234 has to resolve to. Both the withdrawal and the closing are checked against
// it, which shows that the operator from the password page travels with the requests.
const QString kAnaGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
// Ends in a slash because the terminal's id is appended directly, followed by the operation, as in
// "/suprimentos". With "POST " in front, the whole string is the key used to search the back
// office's log.
const QString kCaixaBase = QStringLiteral("/api/v1/caixa/operacao-caixa-terminal/current/");

// Fixed answer for the platform question, so that loading the app state does not depend on the
// system the test runs on.
QCoro::Task<PlataformOptions> caixaNoWindows() { co_return PlataformOptions::Windows; }

// Fixture holding one back office, one window and one router per test. Several things it sets up
// are process-wide (environment, printers, app state, persisted state), so whatever SetUp installs
// there TearDown has to put back, or the next test in this executable would inherit it.
class MeuCaixaEndToEnd : public ::testing::Test {
protected:
    // GoogleTest runs TearDown even after a skip or a failed assertion here, so a step added to
    // TearDown must cope with a fixture that is only partly set up, for example with stack still
    // null.
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        // Installs a pointer to a member of this fixture, not a copy, which is why TearDown sets
        // it back to null before the member is destroyed.
        installPersistedAppState(&sessao);
        Environment::load(parseDotEnv(backOffice.environment()));
        ThermalPrinterProvider::configure({});
        // The loaded flag outlives a test. Clearing it makes the home page's session check load
        // the state from this test's own database instead of keeping an earlier one.
        TovraAppState::markNotLoaded();
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    // The router goes first, while the window, engine and back office still exist. Events are
    // drained before the warnings are read, so that a QML warning raised by work still queued also
    // fails the test.
    void TearDown() override {
        router.reset();
        test::runTask(ThermalPrinterProvider::clearAll());
        TovraAppState::markNotLoaded();
        Environment::load({});
        installPersistedAppState(nullptr);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // The first drain lets a queued navigation start; without it busy could still be false and the
    // wait would end at once. A time-out after 15 seconds is not reported here, so the caller's
    // next check has to catch it.
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    // Watches only the route's name, which can change while the page transition is still running.
    // Call settle() before tapping or typing on the new page.
    bool chegouEm(const QString &rota) const {
        return QTest::qWaitFor([&] { return router->currentRouteName() == rota; }, 10000);
    }
    /// The notice shown now, as "title | message"; empty when none.
    QString aviso() const {
        const QString titulo = ui.textOf("notifyTitle");
        return titulo.isEmpty() ? QString() : titulo + QStringLiteral(" | ") + ui.textOf("notifyMessage");
    }
    // Returns an empty string on time-out, so the caller's comparison fails and shows the text it
    // expected.
    QString esperaAviso() {
        (void)QTest::qWaitFor([this] { return !aviso().isEmpty(); }, 10000);
        return aviso();
    }
    // Waits until the notice is really gone. Otherwise the next esperaAviso() would find the old
    // text non-empty and return it at once, for example the insertion's message while the
    // withdrawal's is expected.
    void fechaAviso() {
        ui.tapNamed("notifyClose");
        (void)QTest::qWaitFor([this] { return ui.find(QStringLiteral("notifyClose")) == nullptr; }, 3000);
    }
    QString saldo() const { return ui.textOf("saldoTexto"); }
    /// Types the amount into the recording dialog and saves it; the dialog closes once the back office took it.
    void registra(const char *botao, const QString &valor, const QString &descricao) {
        ui.tapNamed(botao);
        ASSERT_NE(ui.waitFor("insertRemoveMoney"), nullptr);
        ui.typeInto("valorField", valor);
        ui.typeInto("descricaoField", descricao);
        ui.tapNamed("salvarButton");
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("insertRemoveMoney")) == nullptr; }, 10000))
            << aviso().toStdString();
    }
    // Takes the latest request on the route. With nothing logged it gives an empty object, whose
    // amount reads as 0 and whose texts read as empty, so the comparisons fail without a crash.
    QJsonObject corpoDe(const QString &rota) const {
        const QList<QJsonObject> log = backOffice.logOf(rota);
        return log.isEmpty() ? QJsonObject() : log.last().value(QStringLiteral("body")).toObject();
    }

    // Members are destroyed in reverse order: the stack item goes before the window and engine it
    // lives in, and the back office goes last.
    test::BackOfficePeer backOffice;
    test::SharedHttpStack httpStack{nullptr};
    test::BackOfficeSession session;
    test::SeedSession sessao;
    test::UiWindow ui;
    AppRouter appRouter;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<QObject> m_stack;
    // Borrowed view of the item m_stack owns; null until SetUp has created it.
    QQuickItem *stack = nullptr;
};

TEST_F(MeuCaixaEndToEnd, fromTheHomeTileThroughThePinToMovementsAndAPrintedClosing) {
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        // The PIN check and the printer list need these rows in the local database, so the
        // interface is not touched before they arrive. Lower bounds let the seed grow without
        // breaking the test.
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("impressora_terminal_map")) >= 1;
    })) << "o seed não chegou ao app.db";

    // The installed session: the home page's validation finds the terminal's context and nothing more to do.
    const AppDatabaseSource *databases = &sync.databases();
    auto sessionServices = std::make_shared<SessionServices>();
    sessionServices->ensureValidSession = [databases]() -> QCoro::Task<EnsureValidSessionResult> {
        // The outer lambda is not a coroutine; it calls an inner one without captures and hands it
        // the pointer as an argument. Arguments are copied into the coroutine's frame while
        // captures stay in the closure, so the task remains valid even if the closure is gone when
        // it resumes.
        return [](const AppDatabaseSource *db) -> QCoro::Task<EnsureValidSessionResult> {
            // Loads on the first check only; returning to the home page later finds the state
            // ready.
            if (!TovraAppState::isInitialized()) {
                QCoro::Task<> loading = loadTovraAppState(*db, &caixaNoWindows);
                co_await std::move(loading);
            }
            co_return EnsureValidSessionResult::ok();
        }(databases);
    };
    DbUsuarioPdvReader usuarios(sync.databases());
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    DialogHost dialogs(ui.host.engine(), appRouter, notifier);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices screens{.clock = clock,
                                 .scheduler = scheduler,
                                 .notifier = notifier,
                                 .prompter = prompter,
                                 .usuarios = usuarios,
                                 .databases = sync.databases(),
                                 .terminal = loadedTerminalContext(),
                                 .checkInternet = [] { return true; },
                                 .dialogs = &dialogs,
                                 .session = sessionServices};
    // Has to come before the first navigation, since the pages opened from here on work with these
    // services.
    router->setScreenServices(&screens);

    router->goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Replace);
    settle();
    ASSERT_NE(ui.waitFor("tile_3"), nullptr);
    const QQuickItem *tile = ui.find(QStringLiteral("tile_3"));
    const auto *label = tile->findChild<QQuickItem *>(QStringLiteral("homeTileLabel"));
    ASSERT_NE(label, nullptr);
    // The tile's object name carries only a number, so the label proves it is the right one before
    // it is tapped.
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Meu\nCaixa"));
    ui.tapNamed("tile_3");

    // Opened with nobody, the screen hands over to the password page; the manager's PIN brings it back.
    ASSERT_TRUE(chegouEm(QStringLiteral("PinPass")));
    settle();
    // No confirm button is tapped: entering the PIN has to be enough to move on.
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(chegouEm(QStringLiteral("MeuCaixa")));
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return saldo() == QStringLiteral("R$0,00"); }, 10000)) << saldo().toStdString();
    EXPECT_EQ(ui.find(QStringLiteral("movimentacoesTitulo")), nullptr);

    registra("insercaoButton", QStringLiteral("100"), QStringLiteral("Fundo de troco"));
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Inserção Registrada com sucesso"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return saldo() == QStringLiteral("R$100,00"); }, 10000)) << saldo().toStdString();
    fechaAviso();
    const QJsonObject suprimento = corpoDe(QStringLiteral("POST ") + kCaixaBase + session.terminalId + QStringLiteral("/suprimentos"));
    // The amount travels as a number in reais, not in cents: "100" typed becomes 100.0.
    EXPECT_DOUBLE_EQ(suprimento.value(QStringLiteral("valor")).toDouble(), 100.0);
    EXPECT_EQ(suprimento.value(QStringLiteral("descricao")).toString(), QStringLiteral("Fundo de troco"));

    registra("sangriaButton", QStringLiteral("30"), QStringLiteral("Depósito"));
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Sangria Registrada com sucesso"));
    // 100 put in less 30 taken out leaves 70.
    ASSERT_TRUE(QTest::qWaitFor([this] { return saldo() == QStringLiteral("R$70,00"); }, 10000)) << saldo().toStdString();
    fechaAviso();
    ASSERT_NE(ui.waitFor("movimentacaoRow1"), nullptr);
    EXPECT_EQ(ui.textOf("movimentacoesTitulo"), QStringLiteral("Movimentações"));
    QStringList valores;
    for (const char *linha : {"movimentacaoRow0", "movimentacaoRow1"}) {
        valores << ui.find(QString::fromLatin1(linha))->findChild<QQuickItem *>(QStringLiteral("movimentacaoValor"))
                       ->property("text").toString();
    }
    // Newest first: the withdrawal of 30 is row 0 and the insertion of 100 is row 1. Amounts
    // appear without currency symbol or minus sign.
    EXPECT_EQ(valores, (QStringList{QStringLiteral("30,00"), QStringLiteral("100,00")}));
    const QJsonObject sangria = corpoDe(QStringLiteral("POST ") + kCaixaBase + session.terminalId + QStringLiteral("/sangrias"));
    EXPECT_DOUBLE_EQ(sangria.value(QStringLiteral("valor")).toDouble(), 30.0);
    EXPECT_EQ(sangria.value(QStringLiteral("realizadoPorId")).toString(), kAnaGerente);

    // The closing, by the same manager, with the counted cash as typed in Brazil.
    ui.tapNamed("encerrarButton");
    ASSERT_TRUE(chegouEm(QStringLiteral("EncerramentoPage")));
    settle();
    ui.typeInto("totalField", QStringLiteral("1.234,56"));
    ui.tapNamed("confirmarEncerramentoButton");
    ASSERT_NE(ui.waitFor("confirmButton"), nullptr);
    EXPECT_EQ(ui.textOf("dialogTitle"), QStringLiteral("Encerramento Concluido. Deseja imprimir?"));
    const QJsonObject fechamento =
        corpoDe(QStringLiteral("POST ") + kCaixaBase + session.terminalId + QStringLiteral("/fechamento"));
    // The dot groups thousands and the comma marks decimals, so "1.234,56" must arrive as 1234.56.
    // It differs from the balance of 70 on purpose of the check: sending the balance instead of
    // the counted cash would fail here.
    EXPECT_DOUBLE_EQ(fechamento.value(QStringLiteral("valorFornecido")).toDouble(), 1234.56);
    EXPECT_EQ(fechamento.value(QStringLiteral("fechadoPorId")).toString(), kAnaGerente);

    ui.tapNamed("confirmButton");
    ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("modoImpressao")), nullptr);
    // The name shown in the row is also the key under which the printer sink's jobs are looked up
    // below.
    const QString impressora = ui.find(QStringLiteral("impressoraRow0"))
                                   ->findChild<QQuickItem *>(QStringLiteral("impressoraNome"))
                                   ->property("text")
                                   .toString();
    ASSERT_FALSE(impressora.isEmpty());
    ui.tapNamed("impressoraRow0");
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    // The job is polled for, because the success notice and the sink's record need not appear at
    // the same moment.
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(impressora).size() == 1; }, 10000));
    // The log gives a file path, which can be opened directly because the back office runs on this
    // machine.
    QFile job(backOffice.printerJobs(impressora).at(0).toObject().value(QStringLiteral("file")).toString());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    // Raw printer data mixes commands with text, so it is decoded before searching for words.
    const QString relatorio = test::decodeEscPos(job.readAll());
    EXPECT_TRUE(relatorio.contains(QStringLiteral("FECHAMENTO TERMINAL"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains(QStringLiteral("Ana Gerente"))) << relatorio.toStdString();
    fechaAviso();
    ASSERT_TRUE(chegouEm(QStringLiteral("HomePage")));
    EXPECT_EQ(ui.find(QStringLiteral("selectPrinterFromList")), nullptr);

    // Opened again, the closed register says so instead of a zero balance, and offers nothing to do.
    settle();
    ui.tapNamed("tile_3");
    ASSERT_TRUE(chegouEm(QStringLiteral("PinPass")));
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(chegouEm(QStringLiteral("MeuCaixa")));
    ASSERT_NE(ui.waitFor("semOperacaoTexto"), nullptr);
    EXPECT_EQ(ui.textOf("semOperacaoTexto"),
              QStringLiteral("Nenhuma operação em andamento no momento, faça uma venda para iniciar uma nova operação"));
    EXPECT_EQ(ui.find(QStringLiteral("saldoTexto")), nullptr);
    for (const char *botao : {"insercaoButton", "sangriaButton", "encerrarButton"}) {
        // The buttons must still be on the page, only disabled; find() is expected to return each
        // of them.
        EXPECT_FALSE(ui.find(QString::fromLatin1(botao))->isEnabled()) << botao;
    }
}

} // namespace
} // namespace pdv::meu_caixa_e2e
