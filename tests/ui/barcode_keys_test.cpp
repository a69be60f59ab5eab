// A keyboard-wedge scanner typing into a real window: its burst of keys reaches the scan use case through
// the window's key events and nothing else, while a text field with the focus keeps its keys to itself.
#include "app_kit/barcode_hid_input.h"
#include "fakes/fake_audio_player.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "ui/ui_window.h"

#include <QKeyEvent>

namespace pdv::barcode_keys_test {
namespace {

/// The owning page's part: every key the window receives goes to the reader, which keeps the ones it
/// takes, and a finished code goes to the use case.
class ScannerOwner final : public QObject {
public:
    explicit ScannerOwner(VirtualTime &time,
                          BarcodeHidInput::UnderDialogs underDialogs = BarcodeHidInput::UnderDialogs::standDown)
        : m_input(time, {}, {}, underDialogs),
          m_useCase(std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
                        QStringLiteral("audios/bip.wav"), std::make_unique<test::FakeAudioPlayer>(beeps))),
                    time) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        const BarcodeHidInput::Reading reading = m_input.read(watched, event);
        if (reading.code) results.push_back(test::runTask(m_useCase.execute({}, true, std::nullopt, *reading.code)));
        return reading.taken;
    }

    std::shared_ptr<QStringList> beeps = std::make_shared<QStringList>();
    std::vector<ProcessBarcodeScanResult> results;

private:
    BarcodeHidInput m_input;
    ProcessBarcodeScanUseCase m_useCase;
};

class BarcodeKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        content = ui.host.create(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                                   "Item { anchors.fill: parent\n"
                                                   "  Item { objectName: \"page\"; focus: true; anchors.fill: parent }\n"
                                                   "  TextField { objectName: \"busca\"; width: 200 }\n"
                                                   "  TextField { objectName: \"buscaProduto\"; width: 200\n"
                                                   "              property bool readsScans: true }\n"
                                                   "  Item { objectName: \"botao\"; width: 10; height: 10\n"
                                                   "         property int pressionado: 0\n"
                                                   "         Keys.onReturnPressed: pressionado++ }\n"
                                                   "  Item { objectName: \"teclado\"; width: 10; height: 10\n"
                                                   "         property string digitado\n"
                                                   "         Keys.onPressed: function (e) { digitado += e.text; e.accepted = true } }\n"
                                                   "  Popup { objectName: \"dialogo\"; modal: true; focus: true\n"
                                                   "          width: 100; height: 100; Item { width: 10; height: 10 } }\n"
                                                   "}\n"));
        ASSERT_NE(content, nullptr) << ui.warnings().join(QLatin1Char('\n')).toStdString();
        auto *item = qobject_cast<QQuickItem *>(content.get());
        item->setParentItem(ui.window->contentItem());
        ui.window->installEventFilter(&owner);
        ui.window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window));
    }
    void TearDown() override {
        ui.window->removeEventFilter(&owner);
        EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join(QLatin1Char('\n')).toStdString();
    }

    /// A scanner's burst: the digits with no time passing between them, then the main keyboard's Enter.
    void scan(const char *digits) {
        for (const char *c = digits; *c; ++c) QTest::keyClick(ui.window, *c);
        QTest::keyClick(ui.window, Qt::Key_Return);
    }

    test::UiWindow ui;
    VirtualTime time;
    ScannerOwner owner{time};
    std::unique_ptr<QObject> content;
};

TEST_F(BarcodeKeysTest, aScannedCodeReachesTheUseCaseWithItsBeep) {
    ui.find(QStringLiteral("page"))->forceActiveFocus();
    scan("7891234567895");

    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0].status, ProcessBarcodeScanStatus::valid);
    EXPECT_EQ(owner.results[0].code, QStringLiteral("7891234567895"));
    EXPECT_EQ(owner.beeps->count(QStringLiteral("play audios/bip.wav")), 1);
}

TEST_F(BarcodeKeysTest, keysTypedIntoAFocusedTextFieldAreNoScan) {
    QQuickItem *busca = ui.find(QStringLiteral("busca"));
    ASSERT_NE(busca, nullptr);
    busca->forceActiveFocus();
    scan("7891234567895");

    EXPECT_TRUE(owner.results.empty());
    EXPECT_EQ(busca->property("text").toString(), QStringLiteral("7891234567895"));

    // Once the field lets go of the focus, the next burst is a code again.
    ui.find(QStringLiteral("page"))->forceActiveFocus();
    scan("12345670");
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0].code, QStringLiteral("12345670"));
}

// The scanner's Enter presses nothing and its digits type nothing, wherever the focus is; a person's keys,
// at a person's pace, still go where the focus is, Enter included.
TEST_F(BarcodeKeysTest, aScanReachesNoControlWhileAPersonsKeysDo) {
    QQuickItem *botao = ui.find(QStringLiteral("botao"));
    QQuickItem *teclado = ui.find(QStringLiteral("teclado"));
    ASSERT_TRUE(botao && teclado);
    for (QQuickItem *foco : {botao, teclado}) {
        SCOPED_TRACE(foco->objectName().toStdString());
        foco->forceActiveFocus();
        owner.results.clear();
        scan("7891234567895");
        time.advance(std::chrono::milliseconds(500));
        ASSERT_EQ(owner.results.size(), 1u);
        EXPECT_EQ(owner.results[0].code, QStringLiteral("7891234567895"));
        EXPECT_EQ(botao->property("pressionado").toInt(), 0);
        EXPECT_EQ(teclado->property("digitado").toString(), QString());
    }

    // "1", a pause, "0", a pause, Enter: the keypad has "10", then Enter presses the button.
    for (const char c : {'1', '0'}) {
        QTest::keyClick(ui.window, c);
        time.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(teclado->property("digitado").toString(), QStringLiteral("10"));
    botao->forceActiveFocus();
    QTest::keyClick(ui.window, Qt::Key_Return);
    EXPECT_EQ(botao->property("pressionado").toInt(), 1);
    EXPECT_EQ(owner.results.size(), 1u);
}

// The product search finds what the scanner finds: a burst there is a code and leaves the field empty, and
// what a person types stays in it.
TEST_F(BarcodeKeysTest, aFieldThatReadsScansLeavesTheBurstToTheReader) {
    QQuickItem *busca = ui.find(QStringLiteral("buscaProduto"));
    ASSERT_NE(busca, nullptr);
    busca->forceActiveFocus();
    scan("7891234567895");
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(busca->property("text").toString(), QString());

    for (const char c : {'p', 'u', 'd'}) {
        QTest::keyClick(ui.window, c);
        time.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(busca->property("text").toString(), QStringLiteral("pud"));
    EXPECT_EQ(owner.results.size(), 1u);
}

// A dialog owns the keys: the page's reader stands down while one is open, and the reader of a dialog that
// reads codes itself goes on.
TEST_F(BarcodeKeysTest, thePagesReaderStandsDownUnderADialogUnlessItReadsThere) {
    ScannerOwner dialogsOwn{time, BarcodeHidInput::UnderDialogs::read};
    ui.window->installEventFilter(&dialogsOwn);
    ui.find(QStringLiteral("page"))->forceActiveFocus();
    auto *dialogo = content->findChild<QObject *>(QStringLiteral("dialogo"));
    ASSERT_NE(dialogo, nullptr);
    QMetaObject::invokeMethod(dialogo, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->property("opened").toBool(); }, 15'000));
    scan("7891234567895");
    EXPECT_TRUE(owner.results.empty());
    EXPECT_EQ(dialogsOwn.results.size(), 1u);

    // The dialog's reader goes with it; the page's reads again.
    QMetaObject::invokeMethod(dialogo, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogo->property("visible").toBool(); }, 15'000));
    ui.window->removeEventFilter(&dialogsOwn);
    ui.find(QStringLiteral("page"))->forceActiveFocus();
    scan("12345670");
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0].code, QStringLiteral("12345670"));
}

} // namespace
} // namespace pdv::barcode_keys_test
