#include "app/start_up.h"

#include "app_kit/app_state.h"
#include "app_kit/actions/printer_actions.h"
#include "app_kit/actions/session_actions.h"
#include "app_kit/app_state_view.h"
#include "core/auth/factories/auth_environment.h"
#include "core/auth/factories/make_request_attempts_repository.h"
#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "database/powersync/backend_connector.h"
#include "infrastructure/boot/boot_lists.h"
#include "infrastructure/boot/start_up_sequence.h"
#include "infrastructure/platform/device_info.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/platform_channels.h"
#include "infrastructure/platform/spooler/platform_spooler.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/physical_identifier_service.h"
#include "infrastructure/services/terminal_id_service.h"
#include "shared/async/clock.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/helpers/app_paths.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/exit_app_safely.h"
#include "shared/http/network_http_client.h"
#include "shared/log/log_service.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QPointer>
#include <QUrl>

#include <coroutine>
#include <cstdio>
#include <memory>
#include <utility>

namespace pdv {

namespace {

// Long enough for the first page to load and settle.
constexpr int kSettleAfterShowMs = 2000;
// A window that the system never draws (kept hidden, no display to speak of) still gets its boot lists.
constexpr int kFirstFrameLimitMs = 3000;

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void showStartUpFailure(QQmlApplicationEngine &engine, const QString &message) {
    std::fprintf(stderr, "Não foi possível iniciar o PDV: %s\n", message.toUtf8().constData());
    if (!hasDisplay()) {
        QCoreApplication::exit(1);
        return;
    }
    engine.setInitialProperties({{QStringLiteral("mensagem"), message}});
    engine.load(QUrl(QStringLiteral("qrc:/Pdv/ui/BootErrorWindow.qml")));
    if (engine.rootObjects().isEmpty()) {
        QCoreApplication::exit(1);
        return;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    // A main window already up is not used over what failed: the message takes its place.
    const QList<QObject *> roots = engine.rootObjects();
    for (QObject *root : roots) {
        if (auto *other = qobject_cast<QQuickWindow *>(root); other && other != window) other->hide();
    }
    QObject::connect(window, &QWindow::visibleChanged, window, [](bool visible) {
        if (!visible) QCoreApplication::exit(1);
    });
}

// Resumes the boot from the event loop once the window has put its first frame on the display.
class FirstFrame {
public:
    explicit FirstFrame(QQuickWindow *window) : m_window(window) {}
    [[nodiscard]] bool await_ready() const noexcept { return !m_window; }
    void await_suspend(std::coroutine_handle<> waiter) {
        auto *context = new QObject(QCoreApplication::instance());
        auto resumed = std::make_shared<bool>(false);
        const auto resume = [context, resumed, waiter] {
            if (std::exchange(*resumed, true)) return;
            context->deleteLater();
            waiter.resume();
        };
        // Queued: the frame is swapped on the render thread; the boot goes on on this one.
        QObject::connect(m_window, &QQuickWindow::frameSwapped, context, resume, Qt::QueuedConnection);
        QTimer::singleShot(kFirstFrameLimitMs, context, resume);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QQuickWindow> m_window;
};

struct FirstScreen {
    bool windowMissing = false;
};

QCoro::Task<> showFirstScreen(QQmlApplicationEngine &engine, std::function<bool()> show, FirstScreen &first) {
    if (!show()) {
        first.windowMissing = true;
        throw StateError(QStringLiteral("Não foi possível abrir a janela principal do PDV"));
    }
    // Nothing shown yet: the first page waits for the boot lists.
    if (engine.rootObjects().isEmpty()) co_return;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    co_await FirstFrame(window);
}

// One connector per sync connection, with the addresses of the loaded environment and the login as
// stored at each token request.
SyncConnectionSetup syncConnection(FFAppState &appState, std::shared_ptr<KeyValueStore> preferences,
                                   std::chrono::milliseconds retryDelay) {
    SyncConnectionSetup setup;
    setup.makeConnector = [&appState, preferences]() -> std::shared_ptr<PowerSyncBackendConnector> {
        auto terminalIds = std::make_shared<TerminalIdService>(*preferences);
        return std::make_shared<BackendPowersyncConnector>(
            BackendPowersyncConnector::addressesFromEnvironment(), std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
            [&appState] { return AuthCredentials{appState.username(), appState.password()}; },
            [terminalIds, preferences] { return terminalIds->ensureTerminalIdExists(); });
    };
    setup.retryDelay = retryDelay;
    return setup;
}

QCoro::Task<QString> databaseIn(QString folder) { co_return folder + QStringLiteral("/app.db"); }

// The session gateways' view of this machine, and the re-login that the authenticated stacks run on 401.
void installSessionServices(const Clock &clock, FFAppState &appState, SecureStorage &secureStorage,
                            std::shared_ptr<DbServices> dbServices, std::shared_ptr<const KeyValueStore> preferences) {
    auto environment = std::make_shared<AuthEnvironment>();
    auto physical = std::make_shared<PhysicalIdentifierService>(appState, secureStorage, &machineDeviceId);
    environment->session = &appState;
    environment->clock = &clock;
    environment->physicalIdentifier = [physical] { return physical->ensureExists(); };
    environment->appInfo = [] { return getAppInfo(); };
    environment->deviceInfo = [] { return getDeviceInfo(defaultPlatformChannels(), &machineComputerName); };
    environment->terminalId = [preferences] { return sessionTerminalId(*preferences); };
    // Weak: the installed environment lives until the process ends, the database service must not.
    std::weak_ptr<DbServices> databases = dbServices;
    environment->attempts = [databases]() -> std::shared_ptr<RequestAttemptsRepository> {
        const std::shared_ptr<DbServices> open = databases.lock();
        if (!open) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        return makeRequestAttemptsRepository(*open);
    };
    installAuthEnvironment(std::move(environment));
    SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(std::make_shared<AuthenticationSessionLogin>()));
}

} // namespace

static QCoro::Task<> restorePersistedState(FFAppState &appState, QString settingsPath) {
    co_await appState.initializePersistedState(std::make_unique<SettingsKeyValueStore>(settingsPath));
    installPersistedAppState(&appState);
    FFAppStateView::install(&appState);
}

TerminalSeams TerminalSeams::ofThisMachine(SecureStorage &secureStorage, QString assetsDirectory) {
    TerminalSeams seams;
    seams.secureStorage = &secureStorage;
    seams.assetsDirectory = std::move(assetsDirectory);
    seams.dataFolder = applicationSupportDirectory();
    seams.settingsPath = SettingsKeyValueStore::defaultPath();
    seams.exitApp = &exitAppSafely;
    return seams;
}

QCoro::Task<> startUp(QQmlApplicationEngine &engine, const Clock &clock, FFAppState &appState, const TerminalSeams &seams,
                      std::function<bool(std::shared_ptr<DbServices>, std::shared_ptr<KeyValueStore>)> showRootView,
                      std::function<bool()> booted, std::shared_ptr<PaymentScreenNavigator> paymentScreens) {
    SecureStorage &secureStorage = *seams.secureStorage;
    installAppInfoHeadersProvider(defaultPlatformChannels());
    ThermalPrinterProvider::configure({.spooler = makePlatformSpooler()});
    // Its own object on the preferences file: objects of one process on one file share their changes.
    auto preferences = std::make_shared<SettingsKeyValueStore>(seams.settingsPath);
    const DbServices::FilePath databaseFile = [folder = seams.dataFolder] { return databaseIn(folder); };
    auto dbServices = std::make_shared<DbServices>(
        clock, preferences, secureStorage, databaseFile, DbServices::FileRemover{},
        syncConnection(appState, std::shared_ptr<KeyValueStore>(preferences), seams.syncRetryDelay));
    installSessionServices(clock, appState, secureStorage, dbServices, preferences);
    const BootDependencies deps{clock, seams.dataFolder, std::move(dbServices), std::move(paymentScreens)};
    BootLists lists;
    if (seams.bootLists) {
        lists = seams.bootLists(deps);
    } else {
        lists.initializers = makeBootInitializers(deps);
        lists.services = makeBootServices(deps);
    }

    // The first page needs the configuration and the persisted state (whether a session is open), none of
    // the boot lists: it shows first, and they run once it is on the display.
    FirstScreen first;
    std::exception_ptr failure;
    try {
        const std::function<QCoro::Task<>()> restore = [&appState, settings = seams.settingsPath] {
            return restorePersistedState(appState, settings);
        };
        const std::function<bool()> show = [showRootView, databases = deps.dbServices, preferences] {
            return showRootView(databases, preferences);
        };
        const std::function<QCoro::Task<>()> showFirst = [&engine, show, &first] {
            return showFirstScreen(engine, show, first);
        };
        const StartUpSequence sequence{seams.assetsDirectory, QStringLiteral(PDV_ENVIRONMENT), restore, lists.initializers,
                                       lists.services, showFirst};
        co_await runStartUp(sequence);
        if (booted && !booted()) first.windowMissing = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (first.windowMissing) {
        std::fprintf(stderr, "Não foi possível abrir a janela principal do PDV\n");
        QCoreApplication::exit(1);
        co_return;
    }
    if (failure) {
        LogService::f(QStringLiteral("(BOOT) Falha na inicialização"), failure);
        showStartUpFailure(engine, errorText(asDiskFull(failure, QStringLiteral("o PDV não pôde abrir os seus dados. "
                                                                                "Libere espaço no disco e abra o PDV de novo."))));
        co_return;
    }
    // Start-up frees much of what it built (configuration, schema, the first page's loading) and then the
    // terminal rests on its first page, often for hours: what was freed goes back to the system.
    QTimer::singleShot(kSettleAfterShowMs, qApp, [] { releaseFreedHeap(); });
}

} // namespace pdv
