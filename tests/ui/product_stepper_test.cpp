// The product wizard in a window: its steps open by "Próximo" and by their titles, and its flags follow
// their check boxes.
#include "components/product_stepper/product_stepper_state.h"
#include "ui/ui_window.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Drives a ProductStepper built from QML inside a window and checks that its taps and the
// ProductStepperState behind it agree. SetUp hands the component the window's content item as
// parent and takes the state object from its stepper property. The test then taps controls by name
// and reads back which step content is visible, the flag and the current step. TearDown turns each
// collected QML warning into a failure.
class ProductStepperView : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        m_root = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                  "ProductStepper { width: parent.width; stepperHeight: 537 }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        ASSERT_NE(m_root, nullptr);
        stepper = m_root->property("stepper").value<ProductStepperState *>();
        ASSERT_NE(stepper, nullptr);
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    bool visible(const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(name));
        return item && item->isVisible();
    }
    // Only the open step's row is shown, so the one found is its button.
    void tapVisibleButton() { ui.tapNamed("stepperBotao"); }

    test::UiWindow ui;
    // Declared after ui, so it is destroyed first, while the host that created it is still alive.
    std::unique_ptr<QObject> m_root;
    ProductStepperState *stepper = nullptr;
};

TEST_F(ProductStepperView, nextTwiceReachesFinalizarAndTitlesOpenTheirSteps) {
    EXPECT_EQ(m_root->property("height").toDouble(), 537.0);
    EXPECT_TRUE(visible("stepperConteudo0"));
    EXPECT_FALSE(visible("stepperConteudo1"));
    tapVisibleButton();
    EXPECT_TRUE(visible("stepperConteudo1"));
    ui.tapNamed("stepperFavorito");
    EXPECT_TRUE(stepper->favorito());
    tapVisibleButton();
    EXPECT_TRUE(visible("stepperConteudo2"));
    EXPECT_EQ(stepper->botaoTexto(), QStringLiteral("Finalizar"));
    // On the last step the button must not move on: steps count from 0, so currentStep stays 2.
    tapVisibleButton();
    EXPECT_EQ(stepper->currentStep(), 2);

    ui.tapNamed("stepperTitulo0");
    EXPECT_TRUE(visible("stepperConteudo0"));
    ui.tapNamed("stepperTitulo2");
    EXPECT_TRUE(visible("stepperConteudo2"));
    ui.tapNamed("stepperTitulo1");
    EXPECT_TRUE(visible("stepperConteudo1"));
    // The flag was set on step 1 and must survive leaving that step and coming back by title.
    EXPECT_TRUE(stepper->favorito());
}

} // namespace
} // namespace pdv
