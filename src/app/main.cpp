#include "app/start_up.h"
#include "app/startup_trace.h"
#include "app_kit/actions/session_actions.h"
#include "app_kit/nav/session_services.h"
#include "infrastructure/boot/boot_readiness.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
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
#include "ui/overlays/notifier.h"
#include "ui/overlays/payment_screen_navigation.h"
#include "ui/root_view.h"
#include "ui/theme/app_fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

int main(int argc, char *argv[]) {
    pdv::applyHeapPolicy();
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
    pdv::loadBundledFonts();

    // The configuration files are compiled in; --assets <dir> reads them from a folder instead.
    QString assets = QStringLiteral(":/assets");
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--assets")); at >= 0 && at + 1 < args.size()) assets = args.at(at + 1);

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for module files under qrc:/ by itself; the Pdv module's qmldir is at qrc:/Pdv/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    pdv::traceStartUp(engine, QStringLiteral("onboardingPage"));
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
                            &pdv::exitAppSafely});
    // What needs the boot lists' work (the session's validation, the login) waits for them.
    pdv::BootReadiness bootReadiness;
    // Closed when the event loop ends, before the objects that its sync and files need are gone.
    std::shared_ptr<pdv::DbServices> openDatabases;
    const auto showRootView = [&rootView, &scheduler, &appState, &bootReadiness, &openDatabases](
                                  std::shared_ptr<pdv::DbServices> databases,
                                  std::shared_ptr<pdv::KeyValueStore> preferences) {
        openDatabases = databases;
        const auto session = pdv::makeSessionServices(databases, scheduler, std::move(preferences), appState,
                                                      &pdv::exitAppSafely);
        auto waiting = std::make_shared<pdv::SessionServices>(*session);
        waiting->ensureValidSession = pdv::afterBoot(bootReadiness, session->ensureValidSession);
        waiting->firstAccess = pdv::afterBoot(bootReadiness, session->firstAccess);
        rootView.provideScreens(scheduler, std::move(databases), std::move(waiting));
        rootView.setUpRouter();
        // Without a session the first page is the login itself: the home page would only send there, once its
        // own page was built and drawn and the boot lists had run.
        if (appState.authToken().isEmpty()) rootView.router().go(QStringLiteral("/onboarding"));
        return rootView.show();
    };
    const auto booted = [&rootView, &notifier, &bootReadiness, &openDatabases] {
        rootView.guardRoutes();
        bootReadiness.markReady();
        // A rebuilt database is never a silent one: the operator reads what was kept aside and recovered.
        if (const std::optional<QString> recovered = openDatabases->takeRecoveryNotice()) {
            notifier.notify(*recovered, QStringLiteral("Banco de dados refeito"), pdv::schema::TiposDeNotificacao::warn,
                            std::chrono::minutes(2), 260);
        }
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
