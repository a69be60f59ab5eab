// The screen audit's checker on small windows that show each fault, and the same windows made right.
#include "ui/screen_audit.h"
#include "ui/ui_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pdv {
namespace {

using test::AuditFinding;
using Kind = AuditFinding::Kind;

// One window to build and the exact set of findings it must give. An item is written the way the
// audit names it: "caso/titulo" for a named text inside the root, but a bare "painelMesa" for a
// popup, which is reported by the first named item found in it. An empty list is a real
// expectation: a single finding fails the case.
struct AuditCase {
    const char *what;
    // The body of an Item named "caso" that fills the 800×600 window.
    const char *qml;
    // "kind item", or nothing when the window is right.
    std::vector<std::pair<Kind, const char *>> expected;
};

// What a failing case is called in the test's output.
void PrintTo(const AuditCase &c, std::ostream *out) {
    *out << c.what;
}

// GoogleTest builds a new fixture for each parameter, so a case gets its own window and its
// warnings can't leak into the next.
class ScreenAuditTest : public ::testing::TestWithParam<AuditCase> {
protected:
    // Runs even when an ASSERT has ended the body early. ADD_FAILURE doesn't stop the loop, so
    // each warning is reported, and a case whose findings match still fails if it left one.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    test::UiWindow ui;
};

TEST_P(ScreenAuditTest, findsWhatAPersonWouldMissAndNothingElse) {
    const AuditCase &c = GetParam();
    ASSERT_NE(ui.window, nullptr);
    const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Pdv\n"
                                             "Item { objectName: \"caso\"; anchors.fill: parent\n") +
                           c.qml + QByteArrayLiteral("\n}\n");
    // The audit walks down from the window's root through child items, so the fixture has to hang
    // under the content item to be visited at all; `anchors.fill: parent` also takes its size from
    // there.
    const auto fixture = ui.host.create(qml, {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
    ASSERT_NE(fixture, nullptr) << ui.warnings().join(u'\n').toStdString();
    QTest::qWait(250);   // a popup's opening transition

    const QList<AuditFinding> found = test::auditWindow(ui.window, {QColor(Qt::white)});
    QStringList got;
    // Only kind and item are compared; text and detail can change without breaking a case.
    for (const AuditFinding &f : found) got << test::kindName(f.kind) + QLatin1Char(' ') + f.item;
    QStringList want;
    for (const auto &[kind, item] : c.expected) want << test::kindName(kind) + QLatin1Char(' ') + QString::fromUtf8(item);
    // Findings come in paint order. Sorting both lists lets a case state its own in any order,
    // while a missing, extra or repeated entry still fails.
    got.sort();
    want.sort();
    QStringList described;
    for (const AuditFinding &f : found) described << test::describe(f);
    EXPECT_EQ(got, want) << c.what << "\n" << described.join(u'\n').toStdString();
}

// Some cases rest on figures. "#33530CA3" has alpha 0x33/255 = 0.2, so over white it gives about
// (221, 206, 237), and white text on that reads near 1.5:1, under the limit of 3. The panel at y
// 560 with height 200 ends at 760 in a 600 high window. The keypad's four 50 px rows start at
// least 40 px below y 400 and so reach 640 or lower. The touch area runs further still, but draws
// nothing and is skipped.
const AuditCase kCases[] = {
    {"white title on a white card",
     R"(Rectangle { anchors.fill: parent; color: "white"
            Text { objectName: "titulo"; text: "Digite sua senha"; color: "#FFFFFF" } })",
     {{Kind::Contrast, "caso/titulo"}}},
    {"white text straight on the theme's white background",
     R"(Text { objectName: "titulo"; text: "Troco"; color: "white" })",
     {{Kind::Contrast, "caso/titulo"}}},
    {"dark text on a white card reads",
     R"(Rectangle { anchors.fill: parent; color: "white"
            Text { objectName: "titulo"; text: "Digite sua senha"; color: "#14181B" } })",
     {}},
    {"white text on a dark sibling drawn under it reads",
     R"(Rectangle { anchors.fill: parent; color: "white" }
        Rectangle { width: 200; height: 40; color: "#530CA3" }
        Text { objectName: "rotulo"; text: "Mesa 12"; color: "white"; x: 10; y: 10 })",
     {}},
    {"white text on a translucent purple over white: too pale",
     R"(Rectangle { width: 200; height: 40; color: "#33530CA3"
            Text { objectName: "rotulo"; text: "Mesa 12"; color: "white"; x: 10; y: 10 } })",
     {{Kind::Contrast, "caso/rotulo"}}},
    {"a text under an opaque card is not seen",
     R"(Text { text: "Escondido"; color: "white" }
        Rectangle { width: 300; height: 100; color: "#14181B" })",
     {}},
    {"white text on a gradient is not judged by the rectangle's unused colour",
     R"(Rectangle { anchors.fill: parent
            gradient: Gradient { GradientStop { position: 0; color: "#530CA3" } GradientStop { position: 1; color: "#388FB9" } }
            Text { objectName: "marca"; text: "TOVRA"; color: "white"; y: 200 } })",
     {}},
    {"a disabled button's pale label",
     R"(Rectangle { anchors.fill: parent; color: "white"
            Text { objectName: "rotulo"; enabled: false; text: "Salvar"; color: "#E0E3E7" } })",
     {}},
    {"an amount in English form, a quantity with a decimal point and one in Brazilian form",
     R"(Column {
            Text { objectName: "info"; text: "Valor: 99.0" }
            Text { objectName: "quantidade"; text: "1.0x" }
            Text { objectName: "total"; text: "R$ 1.234,56" }
            Text { objectName: "versao"; text: "0.1.0" }
            Text { objectName: "ip"; text: "127.0.0.1" }
            Text { objectName: "milhao"; text: "1.234.567" }
            Text { objectName: "preco"; text: "R$ NaN" } })",
     {{Kind::NumberForm, "caso/info"}, {Kind::NumberForm, "caso/quantidade"}, {Kind::NumberForm, "caso/preco"}}},
    {"a raw id in a list row and among a drop-down's options",
     R"(Column {
            Text { objectName: "impressora"; text: "3f1c2b4a-9d8e-4f7a-8b6c-5d4e3f2a1b0c" }
            Text { objectName: "terminal"; text: "Terminal: 12" }
            AppDropDown { objectName: "grupo"; width: 300
                          options: ["b2", "adcf2b08-c152-5437-a8f4-88e1471e136a"]; optionLabels: ["Bebidas"] } })",
     {{Kind::RawId, "caso/impressora"}, {Kind::RawId, "caso/grupo"}}},
    {"a panel opened below the window's bottom edge",
     R"(Popup { visible: true; y: 560; width: 300; height: 200
               contentItem: Text { objectName: "painelMesa"; text: "Nova mesa" } })",
     {{Kind::OutsideWindow, "painelMesa"}}},
    {"a panel inside the window whose keypad runs past its bottom edge",
     R"(Popup { visible: true; x: 100; y: 400; width: 300; height: 100
               contentItem: Item { Column { objectName: "teclado"; y: 40
                   Repeater { model: 4; Rectangle { width: 280; height: 50; color: "#F1F4F8" } } } } })",
     {{Kind::OutsideWindow, "teclado"}}},
    {"a panel inside the window with an empty touch area past its edge",
     R"(Popup { visible: true; x: 100; y: 300; width: 300; height: 200
               contentItem: Item { Text { text: "Nova mesa" }
                   MouseArea { objectName: "toque"; y: 150; width: 300; height: 400 } } })",
     {}},
    {"a dialog inside the window",
     R"(Popup { visible: true; x: 100; y: 100; width: 300; height: 200; modal: true
               contentItem: Text { objectName: "dialogo"; text: "Deseja sair?" } })",
     {}},
};

// Test names may hold only letters, digits and underscores, so the index is used instead of
// `what`. Inserting a case in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Fixtures, ScreenAuditTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AuditCase> &info) { return "case" + std::to_string(info.index); });

TEST(ScreenAuditContrast, followsTheWcagFormula) {
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) = 21, and equal luminances give 1.
    EXPECT_NEAR(test::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(test::contrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    // The lightest grey that reads as body text on white, and a border grey that doesn't.
    EXPECT_NEAR(test::contrastRatio(QColor(QStringLiteral("#767676")), Qt::white), 4.54, 0.01);
    // 3.0 is the limit auditWindow applies. The disabled button's label has this same grey on
    // white, so only the audit's check for enabled items keeps that case free of findings.
    EXPECT_LT(test::contrastRatio(QColor(QStringLiteral("#E0E3E7")), Qt::white), 3.0);
}

} // namespace
} // namespace pdv
