#include "app/start_up.h"
#include "app/route_table.h"
#include "app_kit/actions/session_actions.h"
#include "app_kit/nav/session_services.h"
#include "infrastructure/boot/boot_readiness.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/renderer_choice.h"
#include "infrastructure/services/db_services.h"
#include "app_kit/app_router.h"
#include "app_kit/app_state.h"
#include "app_kit/qml_action.h"
#include "core/shared/cache/tovra_app_services.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/platform/termination_signals.h"
#include "infrastructure/platform/wake_lock.h"
#include "infrastructure/services/terminal_shutdown.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/disk_space.h"
#include "shared/helpers/exit_app_safely.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/recovery_notice_dialog.h"
#include "ui/overlays/notifier.h"
#include "ui/overlays/payment_screen_navigation.h"
#include "ui/root_view.h"
#include "ui/theme/app_fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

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

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for module files under qrc:/ by itself; the Pdv module's qmldir is at qrc:/Pdv/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The loader thread reads the main window's and the first pages' QML and their imports while this one
    // loads the fonts, the configuration and the persisted state; the components are built from its cache.
    std::vector<std::unique_ptr<QQmlComponent>> preloaded;
    for (const char *file : {"ui/AppWindow.qml", "app_kit/nav/PageFrame.qml", "pages/onboarding/OnboardingWidget.qml"}) {
        preloaded.push_back(std::make_unique<QQmlComponent>(
            &engine, QUrl(QStringLiteral("qrc:/Pdv/") + QLatin1String(file)), QQmlComponent::Asynchronous));
    }
    pdv::loadBundledFonts();
    const pdv::SystemClock clock;
    pdv::KeychainSecureStorage secureStorage;
    pdv::FFAppState appState(secureStorage);
    // The router fills this in once it is built; until then the sheet has no window and only logs.
    pdv::AppRouter appRouter;
    pdv::QtScheduler scheduler;
    pdv::Notifier notifier(engine, appRouter, scheduler);
    pdv::setDefaultActionFailureReporter(&notifier);
    pdv::DiskSpace::setNotice([&notifier](const QString &message) { notifier.showError(message); });
    // The top-level view: its first page shows before the boot lists run.
    pdv::RootView rootView({engine, appRouter, clock, notifier, &pdv::TovraAppServices::connectivityService,
                            &pdv::exitAppSafely, pdv::createRoutes()});
    // What needs the boot lists' work (the session's validation, the login) waits for them.
    pdv::BootReadiness bootReadiness;
    // Closed when the event loop ends, before the objects that its sync and files need are gone.
    std::shared_ptr<pdv::DbServices> openDatabases;
    std::shared_ptr<pdv::KeyValueStore> openPreferences;
    // Sets up the root view over the process's database service and shows it; false when the window didn't load.
    const auto openRootView = [&rootView, &scheduler, &appState, &bootReadiness, &openDatabases, &openPreferences] {
        const auto session = pdv::makeSessionServices(openDatabases, scheduler, openPreferences, appState,
                                                      &pdv::exitAppSafely);
        auto waiting = std::make_shared<pdv::SessionServices>(*session);
        waiting->ensureValidSession = pdv::afterBoot(bootReadiness, session->ensureValidSession);
        waiting->firstAccess = pdv::afterBoot(bootReadiness, session->firstAccess);
        // Signed out, the router's first page is the login itself: the home page, which reads the database the
        // boot lists open, is never built before them.
        rootView.provideScreens(scheduler, openDatabases, std::move(waiting));
        rootView.setUpRouter();
        if (bootReadiness.isReady()) rootView.guardRoutes();
        return rootView.show();
    };
    const auto showRootView = [&appState, &openDatabases, &openPreferences, openRootView](
                                  std::shared_ptr<pdv::DbServices> databases,
                                  std::shared_ptr<pdv::KeyValueStore> preferences) {
        openDatabases = std::move(databases);
        openPreferences = std::move(preferences);
        // With a session stored the first page is the home page, over the database and the pending closing
        // that the boot lists open: it shows after them.
        if (!appState.authToken().isEmpty()) return true;
        return openRootView();
    };
    pdv::DialogHost recoveryDialogs(engine, appRouter, notifier);
    const auto booted = [&rootView, &recoveryDialogs, &bootReadiness, &openDatabases, openRootView] {
        const bool waitingToShow = !rootView.hasRouter();
        bootReadiness.markReady();
        if (waitingToShow) {
            if (!openRootView()) return false;
        } else {
            rootView.guardRoutes();
        }
        // A rebuilt database is never a silent one: the manager reads what to check and what was recovered,
        // now when the account is already complete, or once the first sync completes it.
        pdv::showRecoveryNoticeWhenReady(recoveryDialogs, openDatabases);
        return true;
    };
    auto paymentScreens = std::make_shared<pdv::AppPaymentScreenNavigator>(appRouter, notifier);
    QTimer::singleShot(0, &app, [&engine, &clock, &appState, &secureStorage, assets, showRootView, booted, paymentScreens] {
        pdv::detach(pdv::startUp(engine, clock, appState, secureStorage, assets, showRootView, booted, paymentScreens),
                    QStringLiteral("BOOT"));
    });
    const int status = QGuiApplication::exec();
    pdv::shutDownTerminal(openDatabases.get());
    return status;
}
