// The printer list and form in a window: both routes through the real router, then each page over its
// model with the calls stood in for, switched, typed into and saved as the operator does.
#include "app/route_table.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/stack_router.h"
#include "pages/configurar/impressoras/impressoras_model.h"
#include "pages/configurar/impressoras_config/impressoras_config_model.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/configurar/impressoras_fixture.h"

#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::impressoraStruct;

// Shows the printer list and form in two ways: through a router built from the app's routes, or
// alone with show() over a model whose calls go to the fixture's fake. In the second way a test
// fills the fake, builds the model, shows the page and then taps or types. It checks both the
// screen and what the fake and the fixture's router recorded. Changes made from C++ are followed
// by drainEvents(), so the page has caught up before it is read.
class ImpressorasPages : public test::ImpressorasScreens {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        // Done before a page exists, so the page, which fills the window, is laid out at this size
        // from the start.
        ui.window->resize(900, 1400);
    }
    void TearDown() override {
        // The page goes before the model it shows.
        m_page.reset();
        // Objects given to deleteLater() would otherwise wait for the event loop. Deleting them
        // here lets a warning from their destruction be counted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// The page over its model, filling the window.
    QQuickItem *show(const QByteArray &type, QObject *model) {
        // The model goes in as an initial property, so the page's first bindings already see it.
        // Ownership stays with the caller, and a page shown earlier is replaced.
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                                    QByteArrayLiteral(" { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        test::drainEvents();
        return qobject_cast<QQuickItem *>(m_page.get());
    }
    // The rows repeat the same object names inside, so a part is looked up within its own row.
    // Gives null when the row is not found.
    QQuickItem *inRow(const char *row, const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(row));
        return item ? item->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }
    // Drains first, so a queued navigation can set busy before it is polled. The result of the
    // wait is dropped, and the check after the call has to catch a page that never came.
    void settle(QQuickItem *stack) const {
        test::drainEvents();
        (void)QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }

    test::UiWindow ui;
    // The fixture owns the models because TearDown still needs them alive while it destroys the
    // page.
    std::unique_ptr<ImpressorasModel> lista;
    std::unique_ptr<ImpressorasConfigModel> form;
    std::unique_ptr<QObject> m_page;
};

TEST_F(ImpressorasPages, bothRoutesShowTheirPagesAndAnEmptyListSaysSo) {
    std::unique_ptr<QObject> holder =
        ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                       {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
    auto *stack = qobject_cast<QQuickItem *>(holder.get());
    ASSERT_NE(stack, nullptr);
    // Hides the fixture's router of the same name, which records navigations; this one really
    // shows the pages.
    std::unique_ptr<StackRouter> router = createRouter();
    router->setScreenServices(&services);
    router->attachView(ui.host.engine(), stack, [] { return nullptr; });

    // No database here: the read fails, silently, and the list stays empty.
    router->goNamed(QStringLiteral("Impressoras"));
    settle(stack);
    ASSERT_NE(ui.waitFor("impressorasVazia"), nullptr);
    EXPECT_EQ(ui.textOf("impressorasTitulo"), QStringLiteral("Impressoras"));
    EXPECT_EQ(ui.textOf("impressorasQuantidade"), QStringLiteral("0"));
    EXPECT_EQ(ui.textOf("listaVaziaText"), QStringLiteral("Nenhuma Impressora foi cadastrada ainda."));
    // The failed read must not tell the operator anything: the empty list is its one sign.
    EXPECT_TRUE(notifier.sheets.isEmpty());

    // Route parameters travel as text, so the printer is serialized here and the form has to read
    // it back. The title "Cozinha" below shows that it did.
    const std::optional<QString> record =
        serializeParam(impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true));
    router->goNamed(QStringLiteral("Impressoras-config"),
                    {{QStringLiteral("isEditing"), QStringLiteral("true")}, {QStringLiteral("fromEdition"), *record}});
    settle(stack);
    ASSERT_NE(ui.waitFor("impressorasConfigPage"), nullptr);
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cozinha"));
    EXPECT_NE(ui.find(QStringLiteral("conexaoSection")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("ipField")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("carregandoImpressoras")), nullptr);
    // No printer installed here: usb shows the loading text in place of the drop-down.
    auto *model = qobject_cast<ImpressorasConfigModel *>(router->currentPageModel());
    ASSERT_NE(model, nullptr);
    // Sets the value on the form's controller, without going through the control on screen; the
    // page has to follow the model.
    model->tipoConexaoValueController()->setValue(QStringLiteral("usb"));
    test::drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("ipField")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("carregandoImpressoras")), nullptr);
    EXPECT_EQ(ui.textOf("carregandoImpressoras"), QStringLiteral("Carregando impressoras..."));

    ui.tapNamed("fecharButton");
    settle(stack);
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("Impressoras"));
}

TEST_F(ImpressorasPages, aRefusedSwitchGoesBackOnScreenAndARowOpensItsForm) {
    // The second printer has neither name nor address, to show the text that takes their place.
    fake.lista = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true),
                  impressoraStruct(QStringLiteral("p2"), QString(), QString(), false)};
    lista = std::make_unique<ImpressorasModel>(router, services, fake.actions());
    ImpressorasModel &model = *lista;
    ASSERT_NE(show("ImpressorasWidget", lista.get()), nullptr);
    // Rows count from 0, so row 1 on screen means that both printers are there.
    ASSERT_NE(ui.waitFor("impressoraRow1"), nullptr);
    EXPECT_EQ(ui.textOf("impressorasQuantidade"), QStringLiteral("2"));
    EXPECT_EQ(ui.find(QStringLiteral("impressorasVazia")), nullptr);
    EXPECT_EQ(inRow("impressoraRow0", "impressoraNome")->property("text").toString(), QStringLiteral("Cozinha"));
    EXPECT_EQ(inRow("impressoraRow0", "impressoraIp")->property("text").toString(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(inRow("impressoraRow1", "impressoraNome")->property("text").toString(), QStringLiteral("Indisponível"));
    EXPECT_EQ(inRow("impressoraRow1", "impressoraIp")->property("text").toString(), QStringLiteral("Indisponível"));
    // The printers' names on their white rows.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    QQuickItem *ligada = inRow("impressoraRow0", "impressoraSwitch");
    QQuickItem *desligada = inRow("impressoraRow1", "impressoraSwitch");
    EXPECT_TRUE(ligada->property("checked").toBool());
    EXPECT_FALSE(desligada->property("checked").toBool());
    // Each switch's knob shows on its track, switched on or off.
    EXPECT_GE(test::switchKnobContrast(ui.window, ligada), 3.0);
    EXPECT_GE(test::switchKnobContrast(ui.window, desligada), 3.0);

    // One refusal, for the first switch; the second switch below is expected to be accepted.
    fake.statusDoToggle = {500};
    ui.tap(ligada);
    // The sheet is the sign that the refusal has come back. Before that, the switch could be read
    // while the call was still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.sheets.isEmpty(); }, 15'000));
    test::drainEvents();
    EXPECT_TRUE(ligada->property("checked").toBool()) << "the refused change is undone on screen";
    ASSERT_EQ(fake.toggles.size(), 1u);
    // The printer was on, so the tap must have asked for it to be turned off, even though the
    // screen shows it on again.
    EXPECT_EQ(fake.toggles[0].ativo, std::optional<bool>(false));

    ui.tap(desligada);
    test::drainEvents();
    EXPECT_TRUE(desligada->property("checked").toBool());
    // The accepted change has to be in the model too, not just in the drawn switch.
    EXPECT_TRUE(model.itemModel(1)->ativo());
    EXPECT_TRUE(router.replaced.empty()) << "the switch doesn't open the form";

    // The same row, tapped on its name and not on the switch, does open the form.
    ui.tap(inRow("impressoraRow1", "impressoraNome"));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Impressoras-config"));
}

TEST_F(ImpressorasPages, theFormShowsWhatTheChoicesAskForAndSavesWhatWasTyped) {
    form = std::make_unique<ImpressorasConfigModel>(
        router, services, fake.actions(),
        ImpressorasConfigParams{
            impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true), true});
    ImpressorasConfigModel &model = *form;
    ASSERT_NE(show("ImpressorasConfigWidget", form.get()), nullptr);
    ASSERT_NE(ui.waitFor("portaField"), nullptr);
    // Checked before the option is set, so the notice found afterwards can only come from the
    // option.
    EXPECT_EQ(ui.find(QStringLiteral("avisoBalcao")), nullptr);

    model.checkboxGroupValueController1()->setValue(QStringList{ImpressorasConfigModel::imprimirSenhaOpcao});
    test::drainEvents();
    EXPECT_NE(ui.find(QStringLiteral("avisoBalcao")), nullptr);
    model.checkboxGroupValueController1()->setValue(QStringList{});
    test::drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("avisoBalcao")), nullptr);

    model.modeloImpressoraValueController()->setValue(QStringLiteral("sunmiIntegrada"));
    test::drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("conexaoSection")), nullptr);
    // Back to the generic model before the port is typed, since the other choice took the
    // connection section off the page.
    model.modeloImpressoraValueController()->setValue(QStringLiteral("generico"));
    test::drainEvents();

    // As a number this is 9100, well within the range of a port, so it is the leading zero that
    // makes the text invalid.
    ui.typeInto("portaField", QStringLiteral("09100"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.textOf("portaFieldErro").isEmpty(); }, 15'000));
    EXPECT_EQ(ui.textOf("portaFieldErro"), QStringLiteral("Porta inválida"));
    // A refusal reads as one: in red under its field.
    EXPECT_EQ(ui.find(QStringLiteral("portaFieldErro"))->property("color").value<QColor>(), QColor(0xFF, 0x59, 0x63));
    // The refusal came before the save: no update reached the fake.
    EXPECT_TRUE(fake.updates.empty());

    // The saved port is compared with exactly "9200", so this typing has to replace the refused
    // text and not add to it.
    ui.typeInto("portaField", QStringLiteral("9200"));
    ui.tapNamed("salvarButton");
    // The form leaves for the list after saving, so once the navigation is recorded the update can
    // be counted: one, with none from the refused try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    ASSERT_EQ(fake.updates.size(), 1u);
    EXPECT_EQ(fake.updates[0].porta(), QStringLiteral("9200"));
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Impressoras"));
}

} // namespace
} // namespace pdv
