// A keyboard-wedge scanner typing into a real window: its burst of keys reaches the scan use case through
// the window's key events, while a text field with the focus keeps its keys to itself.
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

/// The owning page's part: every key the window receives goes to the reader, never consumed, and a
/// finished code goes to the use case.
class ScannerOwner final : public QObject {
public:
    explicit ScannerOwner(VirtualTime &time,
                          BarcodeHidInput::UnderDialogs underDialogs = BarcodeHidInput::UnderDialogs::standDown)
        : m_input(time, {}, {}, underDialogs),
          m_useCase(std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
                        QStringLiteral("audios/bip.wav"), std::make_unique<test::FakeAudioPlayer>(beeps))),
                    time) {}

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        if (const std::optional<QString> code = m_input.processKeyEvent(*static_cast<QKeyEvent *>(event))) {
            results.push_back(test::runTask(m_useCase.execute({}, true, std::nullopt, *code)));
        }
        return false;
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

    QMetaObject::invokeMethod(dialogo, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogo->property("visible").toBool(); }, 15'000));
    ui.find(QStringLiteral("page"))->forceActiveFocus();
    scan("12345670");
    ASSERT_EQ(owner.results.size(), 1u);
    EXPECT_EQ(owner.results[0].code, QStringLiteral("12345670"));
    ui.window->removeEventFilter(&dialogsOwn);
}

} // namespace
} // namespace pdv::barcode_keys_test
