// The camera button and panel as the sale screens draw them, offscreen: the button's colours and keys in
// each state, its blink on virtual time, and the panel's card without a camera.
#include "components/camera/camera_blink_state.h"
#include "shared/async/virtual_time.h"
#include "support/wait_until.h"
#include "ui/qml_test_host.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// The second read restarts the one-second blink instead of adding to it or being ignored. Reads at
// 0 ms and 500 ms keep it lit at 1499 ms and end it at 1500 ms; a timer left over from the first
// read would have ended it at 1000 ms.
TEST(CameraBlinkState, twoReadsHalfASecondApartBlinkUntilASecondAfterTheSecond) {
    VirtualTime time;
    CameraBlinkState blink;
    blink.setScheduler(&time);
    blink.setScanCount(1);
    EXPECT_TRUE(blink.blinking());
    time.advance(500ms);
    blink.setScanCount(2);
    time.advance(999ms);
    EXPECT_TRUE(blink.blinking());
    time.advance(1ms);
    EXPECT_FALSE(blink.blinking());
    // The same counter again is no read.
    blink.setScanCount(2);
    EXPECT_FALSE(blink.blinking());
    // A repeated counter must not arm a timer either, and the finished blink leaves none behind.
    EXPECT_EQ(time.pendingTimers(), 0u);
}

class CameraWidgets : public ::testing::Test {
protected:
    // Runs after `host` is constructed but before a test body creates any QML, so the style is set
    // by the time controls load.
    void SetUp() override { test::useMaterialStyle(); }
    // Called last so it covers warnings from the whole test; each one is reported as its own
    // non-fatal failure.
    void expectNoWarnings() {
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
    test::QmlTestHost host;
};

TEST_F(CameraWidgets, theButtonsColoursFollowItsState) {
    // The alias makes the inner item reachable through the window's properties. `window` owns the
    // tree, so the raw pointers taken below last only as long as it does.
    std::unique_ptr<QObject> window = host.create(QByteArrayLiteral(
        "import QtQuick\nimport Pdv\nWindow { width: 100; height: 100\n"
        "    property alias icon: icon\n"
        "    CameraBlinkIcon { id: icon; scanCount: 7; buttonSize: 34; iconSize: 22 } }\n"));
    ASSERT_TRUE(window);
    auto *icon = window->property("icon").value<QQuickItem *>();
    ASSERT_TRUE(icon);
    auto *circle = icon->findChild<QQuickItem *>(QStringLiteral("camera-scanner-button-container"));
    auto *glyph = icon->findChild<QQuickItem *>(QStringLiteral("camera-scanner-button-icon"));
    ASSERT_TRUE(circle && glyph);
    auto *blink = icon->findChild<CameraBlinkState *>();
    ASSERT_TRUE(blink);
    VirtualTime time;
    // Must come before the counter changes, so that the blink's timer runs on virtual time and the
    // one-second advance can end it.
    blink->setScheduler(&time);

    EXPECT_EQ(circle->width(), 34);
    EXPECT_EQ(glyph->property("size").toReal(), 22);
    // Reads both items afresh on each call, as circle/glyph; `name()` leaves out alpha.
    const auto colours = [&] {
        return circle->property("color").value<QColor>().name() + u'/' + glyph->property("color").value<QColor>().name();
    };
    // The counter the button is made with is not a read.
    EXPECT_EQ(colours(), QStringLiteral("#ecf1f7/#57636c"));
    icon->setProperty("active", true);
    EXPECT_EQ(colours(), QStringLiteral("#adde0b/#ffffff"));
    // Going from 7 to 8 is a read, and the blink colours win over the active ones.
    icon->setProperty("scanCount", 8);
    EXPECT_EQ(colours(), QStringLiteral("#003366/#adde0b"));
    // `active` is still true, so the button returns to the active colours, not the idle ones.
    time.advance(1s);
    EXPECT_EQ(colours(), QStringLiteral("#adde0b/#ffffff"));
    expectNoWarnings();
}

TEST_F(CameraWidgets, thePanelIsABlack16By9CardAndReportsAMissingCamera) {
    std::unique_ptr<QObject> window = host.create(QByteArrayLiteral(
        "import QtQuick\nimport Pdv\nWindow { width: 400; height: 300\n"
        "    property alias panel: panel\n"
        "    property string erro: \"\"\n"
        "    CameraScannerPanel { id: panel; panelWidth: 320; onCameraError: function (m) { erro = m } } }\n"));
    ASSERT_TRUE(window);
    auto *panel = window->property("panel").value<QQuickItem *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 320);
    // 320 * 9 / 16 = 180.
    EXPECT_EQ(panel->height(), 180);
    auto *card = panel->findChild<QQuickItem *>(QStringLiteral("cameraScannerCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->property("color").value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(panel->property("cameraReady").toBool());
    auto *flash = panel->findChild<QQuickItem *>(QStringLiteral("cameraFlashToggle"));
    ASSERT_TRUE(flash);
    EXPECT_FALSE(flash->isVisible());
    // With a camera attached no error is expected, so this part runs only on machines without one.
    if (QMediaDevices::videoInputs().isEmpty()) {
        // The error may arrive after creation, hence the wait of up to five seconds.
        EXPECT_TRUE(test::waitUntil([&] { return !window->property("erro").toString().isEmpty(); }, 5000));
        EXPECT_EQ(window->property("erro").toString(), QStringLiteral("Nenhuma câmera encontrada"));
    }
    expectNoWarnings();
}

} // namespace
} // namespace pdv
