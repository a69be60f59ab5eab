#include "app/terminal.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/renderer_choice.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/platform/termination_signals.h"
#include "infrastructure/platform/wake_lock.h"
#include "shared/async/detach.h"
#include "ui/theme/app_fonts.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

int main(int argc, char *argv[]) {
    pdv::applyHeapPolicy();
    // Without a GPU, OpenGL is a software rasteriser that compiles each page's shaders before its first frame.
    if (pdv::prefersRasterRenderer()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
    // Stopped by the system, the terminal ends as when the operator leaves it.
    pdv::handleTerminationSignals([] { QCoreApplication::quit(); });
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // A terminal whose screen goes dark in the middle of a rush loses sales.
    const auto wakeLock = pdv::makePlatformWakeLock();
    wakeLock->enable();

    // The configuration files are compiled in; --assets <dir> reads them from a folder instead.
    QString assets = QStringLiteral(":/assets");
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--assets")); at >= 0 && at + 1 < args.size()) assets = args.at(at + 1);

    pdv::KeychainSecureStorage secureStorage;
    pdv::Terminal terminal(pdv::TerminalSeams::ofThisMachine(secureStorage, assets));
    // The loader thread reads the main window's and the first pages' QML and their imports while this one
    // loads the fonts, the configuration and the persisted state; the components are built from its cache.
    std::vector<std::unique_ptr<QQmlComponent>> preloaded;
    for (const char *file : {"ui/AppWindow.qml", "app_kit/nav/PageFrame.qml", "pages/onboarding/OnboardingWidget.qml"}) {
        preloaded.push_back(std::make_unique<QQmlComponent>(
            &terminal.engine(), QUrl(QStringLiteral("qrc:/Pdv/") + QLatin1String(file)), QQmlComponent::Asynchronous));
    }
    pdv::loadBundledFonts();
    QTimer::singleShot(0, &app, [&terminal] { pdv::detach(terminal.start(), QStringLiteral("BOOT")); });
    const int status = QGuiApplication::exec();
    terminal.shutDown();
    return status;
}
