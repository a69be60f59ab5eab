// Loads every top-level QML file offscreen and fails on any QML warning.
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
    QQuickStyle::setStyle(QStringLiteral("Material"));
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

} // namespace
} // namespace pdv
