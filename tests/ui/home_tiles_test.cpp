// The two kinds of home tile in a window: their faces, the press feedback, the glow and the model's hook.
#include "components/home_general_button_widget/home_general_button_model.h"
#include "pages/home/home_sales_button/home_sales_button_model.h"
#include "ui/ui_window.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Builds a tile from QML text, puts it in a window and checks its look, its answer to presses and
// the calls it makes on its model. The table at the end names the types to create and the look
// expected of them, and the four tests run for both rows. Mouse events go to the window, so a tap
// point is first mapped from the tile to the scene. Animated values are polled with qWaitFor,
// while what must change at once is read straight after the event.
struct TileCase {
    const char *type;
    qreal height;
    const char *face;
    const char *disc;
    qreal discSize;
    bool iconFirst;
};

class HomeTiles : public ::testing::TestWithParam<TileCase> {
protected:
    // Places one tile of the case's kind across the window's top, with a two-line label.
    QQuickItem *place(test::UiWindow &ui, QObject *tileModel) {
        const TileCase &c = GetParam();
        // The doubled backslash leaves \n as an escape in the QML source, so it is QML that breaks
        // the label into two lines.
        const QByteArray qml = QByteArray("import QtQuick\nimport Pdv\n") + c.type +
                               " { width: 300; label: \"Meu\\nCaixa\"; icon: \"beer\" }\n";
        m_tile = ui.host.create(qml, tileModel ? QVariantMap{{QStringLiteral("tileModel"), QVariant::fromValue(tileModel)}}
                                               : QVariantMap{});
        auto *tile = qobject_cast<QQuickItem *>(m_tile.get());
        if (tile) {
            // m_tile keeps the ownership; the visual parent puts the tile in the window's scene,
            // without which it would be neither drawn nor reached by the mouse.
            tile->setParentItem(ui.window->contentItem());
            tile->setPosition({20, 40});
        }
        return tile;
    }
    std::unique_ptr<QObject> m_tile;
};

TEST_P(HomeTiles, showsItsFaceAndKeepsTheLineBreak) {
    const TileCase &c = GetParam();
    test::UiWindow ui;
    QQuickItem *tile = place(ui, nullptr);
    ASSERT_NE(tile, nullptr) << ui.warnings().join('\n').toStdString();
    EXPECT_EQ(tile->height(), c.height);
    QQuickItem *face = ui.find(QStringLiteral("homeTileFace"));
    QQuickItem *disc = ui.find(QStringLiteral("homeTileDisc"));
    QQuickItem *label = ui.find(QStringLiteral("homeTileLabel"));
    ASSERT_TRUE(face && disc && label);
    EXPECT_EQ(face->property("color").value<QColor>(), QColor(QString::fromLatin1(c.face)));
    EXPECT_EQ(face->property("radius").toReal(), 20);
    EXPECT_EQ(disc->property("color").value<QColor>(), QColor(QString::fromLatin1(c.disc)));
    EXPECT_EQ(disc->width(), c.discSize);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Meu\nCaixa"));
    // The icon sits at the start of a sales tile and at the end of a general one.
    const bool discAtStart = disc->mapToItem(tile, QPointF(0, 0)).x() < tile->width() / 2;
    EXPECT_EQ(discAtStart, c.iconFirst);
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

TEST_P(HomeTiles, pressShrinksAndReleaseGlowsAndTaps) {
    test::UiWindow ui;
    QQuickItem *tile = place(ui, nullptr);
    ASSERT_NE(tile, nullptr) << ui.warnings().join('\n').toStdString();
    // C++ holds the tile as a plain QQuickItem, which has no clicked signal to point at, so the
    // spy looks it up by name.
    QSignalSpy clicked(tile, SIGNAL(clicked()));
    QQuickItem *body = ui.find(QStringLiteral("homeTileBody"));
    ASSERT_NE(body, nullptr);
    // For the 85 high tile, (150, 42.5) plus the position (20, 40) gives (170, 82.5), rounded to
    // (170, 83).
    const QPoint centre = tile->mapToScene(QPointF(150, tile->height() / 2)).toPoint();

    QTest::mousePress(ui.window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(tile->property("pressed").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(body->scale(), 0.95); }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(body->opacity(), 0.9); }, 1000));
    EXPECT_EQ(tile->property("glowOpacity").toReal(), 0.0);

    QTest::mouseRelease(ui.window, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(tile->property("pressed").toBool());
    EXPECT_EQ(clicked.count(), 1);
    // The glow shows while its animation runs and is gone at its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->property("glowOpacity").toReal() > 0; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->property("glowTime").toReal() == 1.0; }, 15'000));
    // Zero is also the value before the glow starts, so this says something only because the glow
    // was seen above zero first.
    EXPECT_EQ(tile->property("glowOpacity").toReal(), 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(body->scale(), 1.0); }, 1000));
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

TEST_P(HomeTiles, releaseOutsideStillEndsThePressAndGlowsWithoutATap) {
    test::UiWindow ui;
    QQuickItem *tile = place(ui, nullptr);
    ASSERT_NE(tile, nullptr) << ui.warnings().join('\n').toStdString();
    QSignalSpy clicked(tile, SIGNAL(clicked()));
    const QPoint centre = tile->mapToScene(QPointF(150, tile->height() / 2)).toPoint();

    QTest::mousePress(ui.window, Qt::LeftButton, {}, centre);
    // The tile spans x from 20 to 320 and ends above y = 140, so (700, 500) lies well outside it.
    QTest::mouseMove(ui.window, QPoint(700, 500));
    QTest::mouseRelease(ui.window, Qt::LeftButton, {}, QPoint(700, 500));

    EXPECT_FALSE(tile->property("pressed").toBool());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->property("glowOpacity").toReal() > 0; }, 1000));
}

TEST_P(HomeTiles, aSecondPressRestartsTheGlowAndEachRebuildRunsTheModelHook) {
    test::UiWindow ui;
    int updates = 0;
    std::unique_ptr<PageModel> model;
    if (QByteArray(GetParam().type) == "HomeSalesButtonWidget")
        model = std::make_unique<HomeSalesButtonModel>();
    else
        model = std::make_unique<HomeGeneralButtonModel>();
    // The hook is set before the tile exists, so an update during the tile's creation would count
    // too and break the total of four below.
    model->setOnUpdate([&updates] { ++updates; }, true);
    QQuickItem *tile = place(ui, model.get());
    ASSERT_NE(tile, nullptr) << ui.warnings().join('\n').toStdString();
    const QPoint centre = tile->mapToScene(QPointF(150, tile->height() / 2)).toPoint();

    QTest::mouseClick(ui.window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->property("glowTime").toReal() > 0.5; }, 1000));
    QTest::mousePress(ui.window, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(ui.window, Qt::LeftButton, {}, centre, 300);   // the next tap comes after a double-click's reach
    // The glow was past 0.5 before this tap, so a lower value shows that it began again and did
    // not just run on.
    EXPECT_LT(tile->property("glowTime").toReal(), 0.5);
    EXPECT_EQ(updates, 4);   // two presses, two releases
    // The model is a local and would be destroyed before the fixture's tile, so the tile goes
    // first. The window is still there, and a warning raised by the teardown reaches the check
    // below.
    m_tile.reset();
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

// The type name becomes the end of the test's name, so a new row needs a type not yet listed,
// written in letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, HomeTiles,
                         ::testing::Values(TileCase{"HomeSalesButtonWidget", 85, "#530CA3", "#8338EC", 60, true},
                                           TileCase{"HomeGeneralButtonWidget", 96, "#003366", "#006699", 36, false}),
                         [](const auto &info) { return std::string(info.param.type); });

} // namespace
} // namespace pdv
