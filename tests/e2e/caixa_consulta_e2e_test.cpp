// The overview and the closing history end to end: the seed synced from the loopback back office into a real
// app.db, each screen opened as its home tile opens it (nobody yet), the overview behind the manager's
// password showing the seed's open operation as the back office sums it, then that operation closed and
// listed in the history, whose reprint reaches the back office's printer sink.
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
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

namespace pdv::caixa_consulta_e2e {
namespace {

const QString kGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");   // Ana Gerente, PIN 1234

class SempreOnline final : public Connectivity {
public:
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return true; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return true; }
};

QCoro::Task<PlataformOptions> nesteWindows() { co_return PlataformOptions::Windows; }

class CaixaConsultaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        installPersistedAppState(&sessao);
        Environment::load(parseDotEnv(backOffice.environment()));
        TovraAppServices::setConnectivityService(std::make_shared<SempreOnline>());
        ThermalPrinterProvider::configure({});
        TovraAppState::markNotLoaded();
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        router.reset();
        test::runTask(ThermalPrinterProvider::clearAll());
        TovraAppState::markNotLoaded();
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 3000);
        test::drainEvents();
    }
    /// The notice shown now, as "title | message"; empty when none.
    QString aviso() const {
        const QString titulo = ui.textOf("notifyTitle");
        return titulo.isEmpty() ? QString() : titulo + QStringLiteral(" | ") + ui.textOf("notifyMessage");
    }
    QString esperaAviso() {
        (void)QTest::qWaitFor([this] { return !aviso().isEmpty(); }, 10000);
        return aviso();
    }
    QString printerJob(const QString &impressora, int index) const {
        const QJsonArray jobs = backOffice.printerJobs(impressora);
        if (jobs.size() <= index) return {};
        QFile file(jobs.at(index).toObject().value(QStringLiteral("file")).toString());
        return file.open(QIODevice::ReadOnly) ? test::decodeEscPos(file.readAll()) : QString();
    }
    QString textIn(const char *parent, const char *child) const {
        QQuickItem *item = ui.find(QString::fromLatin1(parent));
        QQuickItem *text = item ? item->findChild<QQuickItem *>(QString::fromLatin1(child)) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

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
    QQuickItem *stack = nullptr;
};

TEST_F(CaixaConsultaEndToEnd, theOverviewShowsTheOpenOperationThenItsClosingIsListedAndReprinted) {
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("impressora_terminal_map")) >= 2;
    })) << "o seed não chegou ao app.db";
    test::runTask(loadTovraAppState(sync.databases(), &nesteWindows));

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
                                 .checkInternet = [] { return true; },
                                 .dialogs = &dialogs};
    router->setScreenServices(&screens);

    // "Visão Geral" from the home page: nobody yet, so the manager's password on its page.
    router->goNamed(QStringLiteral("VisaoGeral"), {}, {}, NavigationMode::Replace);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return router->currentRouteName() == QStringLiteral("PinPass"); }, 5000));
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    // The seed opened the operation at 12:00 UTC, 9:00 in São Paulo; two sales made, one cancelled, four
    // products, 27,00 net; 19,00 and 8,00 by payment means.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return ui.textOf("visaoGeralPeriodo") == QStringLiteral("5/1 9:00 - Até o momento"); }, 10000))
        << ui.textOf("visaoGeralPeriodo").toStdString();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("VisaoGeral"));
    EXPECT_EQ(textIn("visaoGeralCard0", "totalValor"), QStringLiteral("2"));
    EXPECT_EQ(textIn("visaoGeralCard1", "totalValor"), QStringLiteral("1"));
    EXPECT_EQ(textIn("visaoGeralCard2", "totalValor"), QStringLiteral("4"));
    EXPECT_EQ(textIn("visaoGeralCard3", "totalValor"), QStringLiteral("R$ 27,00"));
    EXPECT_EQ(textIn("legendaLinha0", "legendaValor"), QStringLiteral("19,00"));
    EXPECT_EQ(textIn("legendaLinha1", "legendaValor"), QStringLiteral("8,00"));
    EXPECT_NE(ui.find(QStringLiteral("visaoGeralPizza")), nullptr);

    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("HomePage"));

    // The manager closes the register; the closing joins the history.
    (void)test::runTask(makeEncerraCurrentOperacaoUseCase()->execute(kGerente, 40));

    // "Encerramentos" from the home page, with no password.
    router->goNamed(QStringLiteral("HistoricoEncerramentos"), {}, {}, NavigationMode::Replace);
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("HistoricoEncerramentos"));
    ASSERT_NE(ui.waitFor("encerramentoCard0"), nullptr);
    EXPECT_EQ(ui.textOf("cardResponsavel"), QStringLiteral("Ana Gerente"));
    EXPECT_EQ(ui.textOf("cardAbertura"), QStringLiteral("5/1 9:00"));
    EXPECT_FALSE(ui.textOf("cardEncerramento").isEmpty());
    EXPECT_NE(ui.textOf("cardEncerramento"), QStringLiteral("—"));

    ui.tapNamed("cardImprimir");
    ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
    const QString impressora = ui.find(QStringLiteral("impressoraRow0"))
                                   ->findChild<QQuickItem *>(QStringLiteral("impressoraNome"))
                                   ->property("text")
                                   .toString();
    ASSERT_FALSE(impressora.isEmpty());
    ui.tapNamed("impressoraRow0");
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 3000));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(impressora).size() == 1; }, 10000));
    const QString ticket = printerJob(impressora, 0);
    EXPECT_TRUE(ticket.contains(QStringLiteral("FECHAMENTO TERMINAL #PDV01"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("Ana Gerente"))) << ticket.toStdString();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("HistoricoEncerramentos"));
}

} // namespace
} // namespace pdv::caixa_consulta_e2e
