#include "app/start_up.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "ui/theme/app_fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

int main(int argc, char *argv[]) {
#ifdef Q_OS_LINUX
    // Without a display, start headless: start-up failures still reach stderr.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tovra"));
    QGuiApplication::setApplicationName(QStringLiteral("PDV"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    pdv::loadBundledFonts();

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for module files under qrc:/ by itself; the Pdv module's qmldir is at qrc:/Pdv/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    const pdv::SystemClock clock;
    QTimer::singleShot(0, &app, [&engine, &clock] { pdv::detach(pdv::startUp(engine, clock), QStringLiteral("BOOT")); });
    return QGuiApplication::exec();
}
