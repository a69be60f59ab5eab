// The printer screens end to end: the seed's printers synced from the loopback back office into a real
// app.db, listed by the real router in a real window, switched through the back office (which refuses
// once and stalls once), test-printed on its printer sinks and saved back into app.db.
#include "app_kit/nav/screen_services.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "pages/configurar/impressoras/impressoras_model.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "support/loopback_printer_links.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

const QString kCozinhaSeed = QStringLiteral("d3510f35-0189-5508-8fa2-86b9a01fd5ba");
const QString kBarSeed = QStringLiteral("09ef1e21-a039-53bc-abf6-406e8b1fceed");

class ImpressorasEndToEnd : public test::ScreenEndToEnd {
protected:
    void SetUp() override {
        test::ScreenEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        installPersistedAppState(&sessao);
        // The receipt's contingency link points at this back office's manager site.
        Environment::load(parseDotEnv(backOffice.environment()));
        ThermalPrinterProvider::configure({nullptr, test::loopbackOnlyLinks(), nullptr});
    }
    void TearDown() override {
        test::runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
        router->setScreenServices(nullptr);
        installPersistedAppState(nullptr);
        Environment::load({});
        TovraAppState::markNotLoaded();
        test::ScreenEndToEnd::TearDown();
    }
    QQuickItem *inRow(const char *row, const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(row));
        return item ? item->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }
    /// The sheet's "title | message" once it shows; it is then closed with a tap outside it.
    QString sheetShown() {
        QQuickItem *banner = nullptr;
        if (!QTest::qWaitFor([&] { return (banner = ui.find(QStringLiteral("notifyBanner"))) != nullptr; }, 10'000)) {
            return QString();
        }
        const QString text = banner->property("title").toString() + QStringLiteral(" | ") +
                             banner->property("message").toString();
        QTest::qWait(300);
        ui.tapOutside();
        (void)QTest::qWaitFor([&] { return ui.find(QStringLiteral("notifyBanner")) == nullptr; }, 3000);
        return text;
    }
    QList<QJsonObject> toggles(const QString &id) const {
        return backOffice.logOf(QStringLiteral("PATCH /api/v1/preferencias/impressoras/") + id);
    }

    test::SeedSession sessao;
};

TEST_F(ImpressorasEndToEnd, theSeedsPrintersAreSwitchedTestPrintedAndSaved) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    sessao.token = session.token;
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("impressora_terminal_map")) >= 2 && sync.count(QStringLiteral("empresa")) >= 1 &&
               sync.count(QStringLiteral("terminal")) >= 1;
    })) << "o seed não chegou ao app.db";
    test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(session.terminalId),
                                      std::make_shared<test::EmpresaFixa>(), test::windows));

    // A stalled switch gives up after a second, as a dead network would after the client's time-out.
    ApiManager manager(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>(),
                                                           1000ms));
    ImpressorasGroup impressoras(std::make_shared<const ApiCallChain>(manager));
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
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
                                  .impressoras = [&impressoras]() -> ImpressorasGroup & { return impressoras; }};
    router->setScreenServices(&services);

    router->goNamed(QStringLiteral("Impressoras"));
    settle();
    ASSERT_NE(ui.waitFor("impressoraRow1"), nullptr);
    EXPECT_EQ(ui.textOf("impressorasQuantidade"), QStringLiteral("2"));
    EXPECT_EQ(inRow("impressoraRow0", "impressoraNome")->property("text").toString(), QStringLiteral("Cozinha"));
    EXPECT_EQ(inRow("impressoraRow1", "impressoraNome")->property("text").toString(), QStringLiteral("Bar"));
    EXPECT_EQ(inRow("impressoraRow1", "impressoraIp")->property("text").toString(), QStringLiteral("127.0.0.1"));

    // Off for this terminal: the back office takes it, the switch stays off.
    QQuickItem *cozinha = inRow("impressoraRow0", "impressoraSwitch");
    ASSERT_TRUE(cozinha->property("checked").toBool());
    ui.tap(cozinha);
    ASSERT_TRUE(test::waitUntil([&] { return toggles(kCozinhaSeed).size() == 1; }));
    const QJsonObject enviado = toggles(kCozinhaSeed)[0];
    EXPECT_EQ(enviado.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_EQ(enviado.value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Bearer ***"));
    const QJsonObject terminal =
        enviado.value(QStringLiteral("body")).toObject().value(QStringLiteral("terminais")).toArray().at(0).toObject();
    EXPECT_EQ(terminal.value(QStringLiteral("terminalId")).toString(), session.terminalId);
    EXPECT_EQ(terminal.value(QStringLiteral("config")).toObject().value(QStringLiteral("ativo")), QJsonValue(false));
    test::drainEvents();
    EXPECT_FALSE(cozinha->property("checked").toBool());

    // Refused, then never answered: each time the switch goes back and the sheet says why.
    QQuickItem *bar = inRow("impressoraRow1", "impressoraSwitch");
    const QString aviso = QStringLiteral("Erro | ") + PrinterItemModel::falhaAoAlternar;
    const QString rota = QStringLiteral("PATCH /api/v1/preferencias/impressoras/") + kBarSeed;
    ASSERT_TRUE(backOffice.addFault(
        {{QStringLiteral("route"), rota}, {QStringLiteral("kind"), QStringLiteral("status")}, {QStringLiteral("times"), 1}}));
    ui.tap(bar);
    EXPECT_EQ(sheetShown(), aviso);
    EXPECT_TRUE(bar->property("checked").toBool());
    ASSERT_EQ(toggles(kBarSeed).size(), 1);
    EXPECT_EQ(toggles(kBarSeed)[0].value(QStringLiteral("status")).toInt(), 500);
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), rota},
                                     {QStringLiteral("kind"), QStringLiteral("delay")},
                                     {QStringLiteral("ms"), 5000},
                                     {QStringLiteral("times"), 1}}));
    ui.tap(bar);
    EXPECT_EQ(sheetShown(), aviso);
    EXPECT_TRUE(bar->property("checked").toBool());

    // The kitchen's form: a test print reaches its sink, whether or not the printer is active here. The
    // switch's change comes down through sync first, so it can't land on top of the save below.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("impressora_terminal_map"), QStringLiteral("impressora_id = ? AND ativo = 0"),
                          {kCozinhaSeed}) == 1;
    }));
    ui.tap(inRow("impressoraRow0", "impressoraNome"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("Impressoras-config"); }, 15'000));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cozinha"));
    // The test button is below the fold at this height: scrolled to, as the operator does.
    QQuickItem *scroll = ui.waitFor("formScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    test::drainEvents();
    ui.tapNamed("testarButton");
    EXPECT_EQ(sheetShown(), QStringLiteral("Sucesso | Teste imprimido com sucesso"));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() == 1; }));

    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    ui.tapNamed("testarButton");
    EXPECT_EQ(sheetShown(), QStringLiteral("Erro ao imprimir teste | Verifique a conexão com a impressora e tente "
                                           "novamente: Não foi possível conectar com a impressora Cozinha"));
    EXPECT_EQ(backOffice.printerJobs(QStringLiteral("Cozinha")).size(), 1);

    // Saved into this terminal's map row; the form goes back to the list.
    ui.typeInto("portaField", QStringLiteral("9101"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("Impressoras"); }, 15'000));
    EXPECT_EQ(sync.count(QStringLiteral("impressora_terminal_map"),
                         QStringLiteral("impressora_id = ? AND porta = ?"), {kCozinhaSeed, QStringLiteral("9101")}),
              1);
    settle();
}

} // namespace
} // namespace pdv
