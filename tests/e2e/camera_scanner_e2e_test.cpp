// The camera scanner and the printer actions on the seed synced from the loopback back office: a drawn
// EAN-13 of a seeded product is read by the scanner and finds that product; the test print reaches the
// back office's printer sink.
#include "app_kit/actions/printer_actions.h"
#include "components/camera/camera_scanner.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "shared/helpers/environment.h"
#include "support/back_office_peer.h"
#include "support/loopback_printer_links.h"
#include "support/wait_until.h"
#include "unit/components/camera/camera_fixtures.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

const QString kAguaMineral = QStringLiteral("6d9998c5-bdfa-5d2f-8d56-f0b51526e6da");
const QString kEanDaAgua = QStringLiteral("7891000100103");

class CameraScannerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        installPersistedAppState(&sessao);
        Environment::load(parseDotEnv(backOffice.environment()));
        ThermalPrinterProvider::configure({nullptr, test::loopbackOnlyLinks(), nullptr});
    }
    void TearDown() override {
        test::runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
        installPersistedAppState(nullptr);
        Environment::load({});
        TovraAppState::markNotLoaded();
    }

    test::BackOfficePeer backOffice;
    test::SeedSession sessao;
    SystemClock clock;
    QtScheduler scheduler;
};

TEST_F(CameraScannerEndToEnd, aDrawnEanOfASeededProductIsReadAndFoundAndATestPrintReachesTheSink) {
    // The back office gives the water its barcode before the terminal syncs.
    QJsonObject agua = backOffice.row(QStringLiteral("produto"), kAguaMineral);
    ASSERT_FALSE(agua.isEmpty());
    agua[QStringLiteral("codigo_ean")] = kEanDaAgua;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), kAguaMineral, agua));

    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    sessao.token = session.token;
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("produto"), QStringLiteral("codigo_ean = ?"), {kEanDaAgua}) == 1 &&
               sync.count(QStringLiteral("impressora_terminal_map")) >= 2 && sync.count(QStringLiteral("empresa")) >= 1 &&
               sync.count(QStringLiteral("terminal")) >= 1;
    })) << "o seed não chegou ao app.db";
    test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(session.terminalId),
                                      std::make_shared<test::EmpresaFixa>(), test::windows));
    const AppDatabaseSource &databases = sync.databases();

    // What the camera would see: the label in the middle of a 720p frame.
    test::PushedFrames camera;
    QStringList lidos;
    CameraScanner scanner(camera, scheduler, [&](const QString &code, const QString &format) { lidos << code + u'/' + format; },
                          [](const QString &) {});
    scanner.start();
    camera.push(test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::EAN13, kEanDaAgua, 300, 120)));
    ASSERT_TRUE(test::waitUntil([&] { return !lidos.isEmpty(); }, 10'000));
    EXPECT_EQ(lidos, QStringList{kEanDaAgua + QStringLiteral("/EAN13")});

    const std::optional<ProdutoEntityStruct> produto = test::runTask(produtoPorEanAction(databases, kEanDaAgua));
    ASSERT_TRUE(produto.has_value());
    EXPECT_EQ(produto->id, kAguaMineral);
    EXPECT_EQ(produto->nome, QStringLiteral("Água mineral"));

    // The kitchen's printer as the printer list gives it, tested on the back office's sink.
    std::optional<ImpressoraEntityStruct> cozinha;
    for (const ImpressoraEntityStruct &impressora : test::runTask(impressorasListAction(databases))) {
        if (impressora.nome() == QStringLiteral("Cozinha")) cozinha = impressora;
    }
    ASSERT_TRUE(cozinha.has_value());
    EXPECT_EQ(cozinha->ip(), QStringLiteral("127.0.0.1"));
    const TryBaseOutputStruct teste = test::runTask(printerPrintTest(databases, *cozinha, clock));
    EXPECT_TRUE(teste.success()) << teste.message().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() == 1; }));
}

} // namespace
} // namespace pdv
