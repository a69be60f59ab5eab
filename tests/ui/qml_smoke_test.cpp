// Loads every top-level QML file offscreen and fails on any QML warning.
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QUrl>
#include <gtest/gtest.h>

// Loads the application's windows and a list of single controls from QML, and turns each engine
// warning into a test failure. The windows go through a QQmlApplicationEngine by their resource
// paths, with initial properties where needed. The controls are source snippets wrapped in a small
// Window and created by a QmlTestHost. Both tests choose the Material style before they create an
// engine, and both use SCOPED_TRACE so that a failure names the window or the snippet it came
// from.
Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

// One window to load: its resource URL and the values its root object receives at creation; an
// empty map leaves it to its own defaults.
struct Window {
    const char *path;
    QVariantMap properties;
};

TEST(QmlSmoke, everyWindowLoadsWithoutWarnings) {
    // The style has to be set before any QML that imports Qt Quick Controls is loaded, so this
    // comes ahead of the first engine.
    test::useMaterialStyle();
    const Window windows[] = {
        {"qrc:/Pdv/ui/AppWindow.qml", {}},
        {"qrc:/Pdv/ui/BootErrorWindow.qml", {{QStringLiteral("mensagem"), QStringLiteral("banco indisponível")}}},
    };
    // Each window gets an engine of its own, so one window's root objects and warnings never count
    // for the next.
    for (const auto &window : windows) {
        SCOPED_TRACE(window.path);
        QQmlApplicationEngine engine;
        // As the terminal's main sets it: the module's own files are found only through its qmldir.
        engine.addImportPath(QStringLiteral("qrc:/"));
        addAppPictures(engine);
        QList<QQmlError> warnings;
        // Connected before load, because the warnings of interest are raised while the root object
        // is being created.
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
        // Must also come before load, which is when the root object is created with these values.
        engine.setInitialProperties(window.properties);
        engine.load(QUrl(QString::fromLatin1(window.path)));
        // A file that fails to load leaves no root object, so the count is 0. The check does not
        // end the test, so the loop below still prints the reason.
        EXPECT_EQ(engine.rootObjects().size(), 1);
        for (const auto &w : warnings) ADD_FAILURE() << w.toString().toStdString();
    }
}

// Every control of the design system, made in a window with the settings the screens use.
TEST(QmlSmoke, everyControlLoadsWithoutWarnings) {
    // Repeated here because this test may run alone; when the style is already Material the call
    // changes nothing.
    test::useMaterialStyle();
    // Done before any control is made, since some snippets name a font family, such as Nunito or
    // Exo.
    loadBundledFonts();
    // Each entry is the body of a Window, so it must be one complete QML object. Some hold edge
    // inputs: an infinite width, an empty options list, two options with one label, three pie
    // values with two colours. These must load without a warning too.
    const char *const controls[] = {
        R"(FFButtonWidget { text: "Confirmar"; options: FFButtonOptions { height: 40; borderRadius: 40;
               color: Theme.secondary; textStyle: TextStyleHelper.override(Theme.titleSmall,
               {useGoogleFonts: true, fontFamily: "Nunito", letterSpacing: 0}) } })",
        R"(FFButtonWidget { text: "Sair"; iconName: "check"; action: function() { return null } })",
        R"(FFButtonWidget { iconName: "check"; options: FFButtonOptions { width: 40; height: 40;
               textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontSize: 0}) } })",
        R"(FFButtonWidget { text: "Largo"; options: FFButtonOptions { width: Infinity } })",
        R"(AppIconButton { iconName: "menu-down"; buttonSize: 40; borderWidth: 1; borderColor: Theme.primary })",
        R"(AppDropDown { hintText: "Estado..."; searchHintText: "Pesquisar..."; isSearchable: true;
               options: ["SP", "RJ"]; controller: FormFieldController {} })",
        R"(AppDropDown { hintText: "Escolha os complementos do grupo"; searchHintText: "Pesquise...";
               isSearchable: true; isMultiSelect: true; isOverButton: true; maxHeight: 500;
               hasMenuOffset: true; menuOffsetY: 6; options: ["a", "b"]; optionLabels: ["A"];
               multiSelectController: FormListFieldController {} })",
        R"(AppRadioButton { options: []; controller: FormFieldController {} })",
        R"(AppCheckboxGroup { options: ["Mesa", "Balcão"]; controller: FormFieldController { initialValue: ["Mesa"] } })",
        R"(AppPieChart { values: [50, 25, 25]; colors: ["#003366", "#B4DD2B"];
               sectionTitleStyle: TextStyleHelper.override(Theme.headlineSmall,
               {useGoogleFonts: true, fontFamily: "Exo", color: "#EEEEF5"}) })",
        R"(StyledText { textStyle: TovraTypography.baseButtonText; text: "Texto" })",
        R"(DocumentoCpfCnpjField { text: "12345678901" })",
        R"(DesktopKeypadArea { hasCancel: true })",
        R"(DinamicIcon { iconName: "pizza"; size: 32 })",
        R"(DinamicIcon { iconName: "desconhecido"; color: "#530CA3" })",
        R"(LoadingIndicator { width: 35; height: 35; color: Theme.accent1 })",
        R"(TovraIcon { svg: TovraIconDrawer.conta; size: 24; color: "#171A1C"; fill: true; strokeWidth: 7 })",
        R"(TovraHeader { width: 400; title: "Desconto"; closeAction: function() {}
               Item { width: 400; height: 200 } })",
        R"(TovraSection { width: 400; title: "Taxas"; Item { width: 400; height: 50 } })",
        R"(TovraCardHeader { width: 400; Item { width: 400; height: 100 } })",
        R"(TovraCancelarButton { pressAction: function() {} })",
        R"(TovraSalvarButton {})",
        R"(TovraImprimirButton { pressAction: function() {} })",
        R"(TovraAppBarBase { width: 400; title: "Mesa 1"; backAction: function() {}
               TovraAppBarActionWidget { action: TovraAppBarAction { label: "Nome"; svg: TovraIconDrawer.vendaNomeada } }
               TovraAppBarActionWidget { action: TovraAppBarAction { label: "Check"; icon: "check"; isActive: true } }
               TovraAppBarUserAvatar { userName: "Maria" } })",
        R"(TovraBottomBarBase { width: 400; centerAction: TovraBottomBarCenterAction { svg: TovraIconDrawer.pagamento }
               leftItems: [ TovraBottomBarItem { label: "Conta"; svg: TovraIconDrawer.conta } ]
               menuBuilder: Component { TovraFloatingMenuBase { items: [ TovraFloatingMenuItem { intent: 1;
                   label: "Nomear"; hint: "Dá um nome à venda"; svg: TovraIconDrawer.nomearVenda },
                   TovraFloatingMenuItem { intent: 2; label: ""; icon: "check" } ] } } })",
        R"(TovraFloatingMenuBase { items: [ TovraFloatingMenuItem { intent: 1; label: "Cancelar Venda";
               svg: TovraIconDrawer.cancelarVenda } ] })",
        R"(TovraNumericKeypad { width: 320 })",
        R"(TovraIconSwitch { value: true })",
        R"(TovraInfiniteScroll { width: 300; height: 200; hasMore: true; isLoading: true
               builder: Component { ListView { model: 3; delegate: Item { width: 10; height: 10 } } } })",
        R"(LoadingWrapper { width: 400; height: 300; isLoading: true; message: "Carregando mesas..."
               Rectangle { width: 400; height: 300 } })",
        R"(TiltEffect { id: tilt; width: 200; height: 60; Rectangle { width: 200; height: 60 }
               Component.onCompleted: tilt.restart() })",
    };
    for (const char *control : controls) {
        SCOPED_TRACE(control);
        // A fresh host for each control keeps its warnings apart; a shared one would report an
        // early control's warnings again for every later one.
        test::QmlTestHost host;
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { width: 400; height: 300\n")
                               + QByteArray(control) + QByteArrayLiteral("\n}\n");
        // Declared after host, so the window is destroyed before the engine that made it.
        const auto window = host.create(qml);
        // Null means the source did not compile. The test goes on, because create has then put the
        // component's errors among the host's warnings, which the next loop prints.
        EXPECT_NE(window, nullptr);
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
}

} // namespace
} // namespace pdv
