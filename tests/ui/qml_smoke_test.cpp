// Loads every top-level QML file offscreen and fails on any QML warning.
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QUrl>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

struct Window {
    const char *path;
    QVariantMap properties;
};

TEST(QmlSmoke, everyWindowLoadsWithoutWarnings) {
    test::useMaterialStyle();
    const Window windows[] = {
        {"qrc:/Pdv/ui/AppWindow.qml", {}},
        {"qrc:/Pdv/ui/BootErrorWindow.qml", {{QStringLiteral("mensagem"), QStringLiteral("banco indisponível")}}},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.path);
        QQmlApplicationEngine engine;
        QList<QQmlError> warnings;
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
        engine.setInitialProperties(window.properties);
        engine.load(QUrl(QString::fromLatin1(window.path)));
        EXPECT_EQ(engine.rootObjects().size(), 1);
        for (const auto &w : warnings) ADD_FAILURE() << w.toString().toStdString();
    }
}

// Every control of the design system, made in a window with the settings the screens use.
TEST(QmlSmoke, everyControlLoadsWithoutWarnings) {
    test::useMaterialStyle();
    loadBundledFonts();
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
    };
    for (const char *control : controls) {
        SCOPED_TRACE(control);
        test::QmlTestHost host;
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { width: 400; height: 300\n")
                               + QByteArray(control) + QByteArrayLiteral("\n}\n");
        const auto window = host.create(qml);
        EXPECT_NE(window, nullptr);
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
}

} // namespace
} // namespace pdv
