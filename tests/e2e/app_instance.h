#pragma once

// The terminal started as main() starts it, inside the test's process, against the loopback back office:
// the product's own composition root (app/terminal.h) and start-up (app/start_up.cpp) over a machine of the
// test's (a data folder with the settings file and app.db, a credential store, the configuration files the
// back office gives). The folder and the store belong to the machine and outlive an instance, so a second
// instance over them is the terminal started again. By default the boot lists are narrowed to what the
// screens need: app.db opened and a connectivity service that is always online; the terminal's own (the job
// engine, its logins and check-ins, the probes of the back office, the table-sharing socket) would run jobs
// of their own. The table-sharing socket runs when a test asks for it (shareTablesOverSocket), the job engine
// too (runJobs). Start::full runs the terminal's own boot lists; their listeners belong to the process, so
// it runs once per test process.

#include "app/terminal.h"
#include "app_kit/actions/session_actions.h"
#include "app_kit/app_router.h"
#include "app_kit/app_state.h"
#include "app_kit/app_state_view.h"
#include "core/auth/factories/auth_environment.h"
#include "core/job/application/job_engine.h"
#include "core/job/engine_initializer.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/pdv_application/events/listeners/login_succeeded_listenner.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "shared/cache/cached_query.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/powersync/sync_database.h"
#include "infrastructure/boot/boot_lists.h"
#include "infrastructure/boot/initializers/init_powersync_service.h"
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/platform_channels.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/terminal_shutdown.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "shared/sql/connection.h"
#include "support/back_office_peer.h"
#include "support/night.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/qml_test_host.h"
#include "ui/root_view.h"
#include "ui/theme/app_fonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace pdv::test {

/// The visible item under `item` whose text, or a button's label, is exactly `text`.
inline QQuickItem *comTextoOuRotulo(QQuickItem *item, const QString &text) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text || child->property("label").toString() == text) return child;
        if (QQuickItem *found = comTextoOuRotulo(child, text)) return found;
    }
    return nullptr;
}

/// The network as the offline guard sees it: always up, so that it never covers a page.
class AlwaysOnline final : public Connectivity {
public:
    [[nodiscard]] bool isOnline() const override { return true; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return m_online; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return true; }

private:
    ValueNotifier<bool> m_online{true};
};

/// The boot step that stands in for the connectivity service's: the network always up.
class AlwaysOnlineNetwork final : public BootInitalizer {
public:
    explicit AlwaysOnlineNetwork(std::shared_ptr<AlwaysOnline> online) : m_online(std::move(online)) {}
    [[nodiscard]] QCoro::Task<> init() override {
        TovraAppServices::setConnectivityService(m_online);
        co_return;
    }
    [[nodiscard]] QString name() const override { return QStringLiteral("AlwaysOnlineNetwork"); }

private:
    std::shared_ptr<AlwaysOnline> m_online;
};

/// The app's timers a hundred times faster: the session's wait for synced rows (120 reads a second apart)
/// runs out within a test's patience.
class HurriedScheduler final : public Scheduler {
public:
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        return m_timers.schedule(delay / 100, std::move(callback));
    }
    void cancel(TimerId id) override { m_timers.cancel(id); }

private:
    QtScheduler m_timers;
};

/// The machine's time, moved ahead when a test says so: a wait the terminal measures on its clock (the
/// scanner's 2.5 s between two accepted reads) passes without the test sleeping through it.
class AheadClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_ahead.count()); }
    void advance(std::chrono::milliseconds by) { m_ahead += by; }

private:
    std::chrono::milliseconds m_ahead{0};
};

/// What a machine keeps between two starts of the terminal: its data folder (settings and app.db) and
/// the platform's credential store.
struct TerminalMachine {
    /// A throw-away data folder, removed with the machine.
    TerminalMachine() : m_temporary(std::make_unique<QTemporaryDir>()) {}
    /// The data folder at that path, kept: one process of a test hands the machine to the next.
    explicit TerminalMachine(QString folder) : m_kept(std::move(folder)) {}

    InMemorySecureStorage credentials;
    /// The sync client's pause between attempts, when a test looks at the terminal's own (AppInstance's
    /// short one otherwise).
    std::optional<std::chrono::milliseconds> syncRetryDelay;
    /// The platform's own credential store, when a test runs inside a private keyring session, or a
    /// store of the test's own; the in-memory one without it.
    std::unique_ptr<SecureStorage> keyring;
    [[nodiscard]] SecureStorage &secrets() { return keyring ? *keyring : credentials; }
    [[nodiscard]] bool valid() const { return m_temporary ? m_temporary->isValid() : QDir(m_kept).exists(); }
    [[nodiscard]] QString path() const { return m_temporary ? m_temporary->path() : m_kept; }
    [[nodiscard]] QString settingsPath() const { return path() + QStringLiteral("/preferencias.ini"); }
    [[nodiscard]] QString databasePath() const { return path() + QStringLiteral("/app.db"); }

    /// The machine left overnight, switched off: its stored login and check-in are a day older at the
    /// next start, so the session asks the back office for a new login before anything else.
    void passTheNight() const { passTheNightIn(settingsPath()); }
    /// The data folder's database lost (a disk replaced, a folder wiped) while the preferences and the
    /// credential store, kept elsewhere on the machine, still hold the session.
    void loseTheDatabase() const {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            QFile::remove(databasePath() + suffix);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_kept;
};

/// A test of the whole terminal: the loopback back office and a machine for the terminal; skipped where the
/// back office can't run. Base is the test kind (a parameterised one too).
template <class Base = ::testing::Test>
class TerminalWithBackOffice : public Base {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(machine.valid());
    }

    BackOfficePeer backOffice;
    TerminalMachine machine;
};

/// One start of the terminal on a machine, its main window shown offscreen at 1366×768.
class AppInstance {
public:
    /// A short retry, so that an upload refused while the back office faulted goes out soon after.
    static constexpr std::chrono::milliseconds syncRetryDelay{200};

    /// How much of the terminal's start runs (see the top of this file).
    enum class Start { screens, full };

    /// sessionScheduler: the timers of the session's validation and first access; the app's own when null.
    AppInstance(TerminalMachine &machine, const BackOfficePeer &backOffice, Scheduler *sessionScheduler = nullptr,
                Start start = Start::screens)
        : AppInstance(machine, backOffice.environment(), sessionScheduler, start) {}
    /// environment: the back office's configuration lines for the terminal (BackOfficePeer::environment),
    /// for a process that did not start the back office itself.
    AppInstance(TerminalMachine &machine, const QString &environment, Scheduler *sessionScheduler = nullptr,
                Start start = Start::screens)
        : m_start(start), m_terminal(seamsOf(machine, sessionScheduler, start)) {
        useMaterialStyle();
        loadBundledFonts();
        QObject::connect(&m_terminal.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &w) { m_warnings += w; });
        if (!writeAssets(environment)) {
            ADD_FAILURE() << "os arquivos de configuração não foram escritos em " << m_assets.path().toStdString();
            return;
        }
        runTask(m_terminal.start());
        if (!m_terminal.booted()) ADD_FAILURE() << "a inicialização do terminal falhou (o motivo está no log acima)";
        if (m_terminal.shown()) {
            window = qobject_cast<QQuickWindow *>(m_terminal.engine().rootObjects().constLast());
            // The app opens maximised on the offscreen platform's 800×600 screen, where a maximised window
            // keeps its size: restored first, it takes the size of the screens the tests look at.
            window->showNormal();
            window->resize(1366, 768);
            (void)QTest::qWaitForWindowExposed(window);
        }
    }

    ~AppInstance() {
        if (!m_terminal.databases()) return;
        m_terminal.databases()->setRecoveryNoticeListener({});
        drainEvents();
        // A cached read still waiting for the back office writes into this terminal's store and clock when its
        // answer comes: the answer must come before they go (a road that ends on the tables screen leaves one).
        (void)waitUntil([] { return pdv::detail::CachedQueryEngine::inFlightCount() == 0; }, 15'000);
        m_socketLogin.reset();
        if (m_jobs) {
            m_jobs->shutdown();
            // As below for a full start: a job in flight (a login whose answer is still coming) finds this
            // terminal's session and gateways when it resumes.
            (void)waitUntil([] { return JobEngine::runningInThisProcess().isEmpty(); }, 30'000);
            m_jobs.reset();
            TovraAppServices::setJobEngine(nullptr);
        }
        if (m_start == Start::full) {
            m_terminal.shutDown();
            TovraAppServices::setJobEngine(nullptr);
            // A job in flight (the start's login, say) goes on when its answer comes: it must still find this
            // terminal's session, which the real terminal keeps until its process ends.
            (void)waitUntil([] { return JobEngine::runningInThisProcess().isEmpty(); }, 30'000);
        }
        if (m_sharesTables) SocketRegistry::I().disposeAll();
        runTask(m_terminal.databases()->dispose());
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
        TovraAppServices::setConnectivityService(nullptr);
        TovraAppState::markNotLoaded();
        SessionReauthPolicy::installShared(nullptr);
        AppInfoHeadersProvider::installShared(nullptr);
        installAuthEnvironment(nullptr);
        FFAppStateView::install(nullptr);
        installPersistedAppState(nullptr);
        Environment::load({});
    }
    AppInstance(const AppInstance &) = delete;
    AppInstance &operator=(const AppInstance &) = delete;

    [[nodiscard]] bool shown() const { return m_terminal.shown(); }
    /// Whether the start ran its boot lists and showed the main window.
    [[nodiscard]] bool booted() const { return m_terminal.booted(); }
    [[nodiscard]] StackRouter &router() { return m_terminal.router(); }
    [[nodiscard]] FFAppState &appState() { return m_terminal.appState(); }
    [[nodiscard]] DbServices &databases() { return *m_terminal.databases(); }
    [[nodiscard]] std::shared_ptr<DbServices> databaseServices() const { return m_terminal.databases(); }
    /// The terminal's own connection to app.db: a write through it is a local change, queued for upload.
    [[nodiscard]] std::shared_ptr<sql::Connection> connection() const {
        return m_terminal.databases()->powerSyncDb()->connection();
    }
    [[nodiscard]] qint64 count(const QString &table) const {
        const auto row = connection()->selectFirst(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return row ? row->at(0).toInt() : 0;
    }
    [[nodiscard]] int exitRequests() const { return *m_exits; }
    /// Moves the terminal's clock ahead; its timers keep their own pace.
    void advanceClock(std::chrono::milliseconds by) { processClock().advance(by); }

    /// The table-sharing socket as the app runs it: registered and connected now, as at start (refused
    /// while the machine has no session), and connected again after each successful first access. Its
    /// table events keep the open-tables list and its cache current, as they do in the app.
    void shareTablesOverSocket() {
        m_sharesTables = true;
        Scheduler *timers = &m_socketTimers;
        m_socketLogin = std::make_unique<LoginSucceededListenner>([timers] { return openTablesSocket(timers); });
        m_socketLogin->listen();
        runTask(openTablesSocket(timers));
    }
    /// The job engine over app.db, as the start-up runs it (Start::full has its own): a sale is finished,
    /// and its receipt printed, through its jobs.
    void runJobs() {
        const Clock &clock = m_terminal.clock();
        const std::shared_ptr<DbServices> databases = m_terminal.databases();
        m_jobs = std::make_unique<EngineInitializer>(clock, m_jobTimers, databases,
                                                     [&clock, databases](std::shared_ptr<JobRepository> repository) {
                                                         return EngineInitializer::defaultHandlers(std::move(repository),
                                                                                                   clock, databases);
                                                     });
        runTask(m_jobs->init(databases->appDb()));
    }
    [[nodiscard]] bool tablesSocketConnected() const {
        for (const std::shared_ptr<SocketService> &service : SocketRegistry::I().getAll()) {
            if (service->tag() == InitCompartilhadorSocketIo::tag && service->hasSocket()) return service->socket().connected();
        }
        return false;
    }

    /// The page shown now, once the navigation asked for has run.
    [[nodiscard]] QString currentRoute() {
        drainEvents();
        return router().currentRouteName();
    }

    // ---- the window, as the operator sees it ----

    /// The visible item of that name, dialogs and drawers included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return window ? find(root(), name) : nullptr; }
    /// How waitFor lets a control it found end its opening before handing it over. The suite's pace is a fixed
    /// 300 ms after the control shows; a run of hundreds of sales waits for what the harness can see instead
    /// (whatKeepsFromTap), a few frames for most controls.
    enum class Pace { fixedPause, whenReady };
    void setPace(Pace pace) { m_pace = pace; }

    /// The named item once it shows and its opening transition has run; null after 15 s.
    QQuickItem *waitFor(const char *name) {
        if (m_pace == Pace::whenReady) return waitUntilReady(QString::fromLatin1(name));
        QQuickItem *item = nullptr;
        const bool found = QTest::qWaitFor([&] { return (item = find(QString::fromLatin1(name))) != nullptr; }, 15'000);
        if (!found) return nullptr;
        QTest::qWait(300);
        return item;
    }
    /// The named item once nothing the harness can see keeps a tap from it, and its place on the screen has
    /// stayed the same over two turns of the event loop and more than an animation frame (a list laying its
    /// delegates out, a sheet sliding in); null after timeoutMs. The item is looked up again at each turn:
    /// the page that goes may still show one by the name.
    QQuickItem *waitUntilReady(const QString &name, int timeoutMs = 15'000) {
        constexpr qint64 kFrameMs = 20;
        QPointer<QQuickItem> item;
        QRectF where;
        QElapsedTimer still;
        int turnsStill = 0;
        const bool ready = QTest::qWaitFor([&] {
            QQuickItem *now = find(name);
            if (!now || !whatKeepsFromTap(now).isEmpty()) {
                item = nullptr;
                return false;
            }
            const QRectF at = now->mapRectToScene(QRectF(0, 0, now->width(), now->height()));
            if (now != item.data() || at != where) {
                item = now;
                where = at;
                still.start();
                turnsStill = 0;
                return false;
            }
            return ++turnsStill >= 2 && still.elapsed() > kFrameMs;
        }, timeoutMs);
        return ready ? item.data() : nullptr;
    }
    /// What would keep a tap from reaching item now, in words; empty when nothing the harness can see: the
    /// page stack in transition, the popup it lies in not yet opened (its enter transition running) or
    /// closing, a loading layer over it, a modal popup over the page it lies on.
    [[nodiscard]] QString whatKeepsFromTap(QQuickItem *item) const {
        if (!item || !window || !item->isVisible()) return QStringLiteral("o controle não está à vista");
        if (QQuickItem *stack = findStack(root()); stack && stack->property("busy").toBool())
            return QStringLiteral("a pilha de páginas em transição");
        QQuickItem *surface = window->contentItem();
        QObject *popup = nullptr;
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            // A popup's item has the popup as its QObject parent.
            if (up->inherits("QQuickPopupItem")) {
                surface = up;
                popup = up->parent();
                break;
            }
        }
        if (popup && !popup->property("opened").toBool()) return QStringLiteral("o popup dele abrindo ou fechando");
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (coveredByLoadingLayer(surface, centre)) return QStringLiteral("a camada de carregamento por cima");
        if (!popup) {
            for (QQuickItem *child : root()->childItems()) {
                if (!child->inherits("QQuickOverlay")) continue;
                for (QQuickItem *shown : child->childItems()) {
                    if (!shown->isVisible() || !shown->inherits("QQuickPopupItem") || !shown->parent()) continue;
                    if (shown->parent()->property("modal").toBool()) return QStringLiteral("um popup modal por cima");
                }
            }
        }
        return {};
    }
    /// True once the page stack has ended its transition: a stack in transition takes no taps.
    [[nodiscard]] bool settle() {
        QQuickItem *stack = window ? findStack(root()) : nullptr;
        return !stack || QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 15'000);
    }
    [[nodiscard]] bool waitUntilGone(const char *name) {
        return QTest::qWaitFor([&] { return find(QString::fromLatin1(name)) == nullptr; }, 15'000);
    }
    void tap(QQuickItem *item) const {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }
    bool tapNamed(const char *name) {
        QQuickItem *item = waitFor(name);
        if (item) tap(item);
        return item != nullptr;
    }
    /// Replaces the named field's text by typing into it (ASCII only).
    bool typeInto(const char *name, const QString &keys) {
        if (!tapNamed(name)) return false;
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : keys) QTest::keyClick(window, char(c.unicode()));
        return true;
    }
    [[nodiscard]] QString textOf(const char *name) const {
        QQuickItem *item = find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }

    /// Onboarding's form filled as the operator does, sent with Enter in the password field; true once
    /// the home page shows its tiles.
    bool accessThroughOnboarding() {
        // A start that first sets a damaged file aside and lays out a new one reaches the page later on a loaded machine.
        if (!QTest::qWaitFor([&] { return currentRoute() == QLatin1String("Onboarding"); }, 90'000)) return false;
        EXPECT_TRUE(typeInto("usernameField", demoUser));
        EXPECT_TRUE(typeInto("passwordField", demoPassword));
        QTest::keyClick(window, Qt::Key_Return);
        return QTest::qWaitFor([&] { return find(QStringLiteral("tile_0")) != nullptr; }, 120'000);
    }

    /// The home page's tile with that label, tapped once the page shows it.
    bool tapHomeTile(const QString &label) {
        for (int i = 0; i < 8; ++i) {
            const QByteArray name = QStringLiteral("tile_%1").arg(i).toLatin1();
            QQuickItem *tile = waitFor(name.constData());
            if (tile && tile->property("label").toString() == label) {
                tap(tile);
                return true;
            }
        }
        return false;
    }

    /// True once the page named route shows.
    [[nodiscard]] bool onRoute(const char *route) {
        return QTest::qWaitFor([&] { return currentRoute() == QLatin1String(route); }, 20'000);
    }
    /// The home page's tile with that label tapped, and the demo user's PIN typed when the page it opens is
    /// behind one; true once the page named route shows.
    bool openThroughPin(const QString &label, const char *route) {
        if (!tapHomeTile(label)) return false;
        if (!QTest::qWaitFor([&] {
                const QString now = currentRoute();
                return now == QLatin1String("PinPass") || now == QLatin1String(route);
            }, 20'000)) {
            return false;
        }
        if (currentRoute() == QLatin1String("PinPass") && !typeInto("pinPassField", QStringLiteral("1234"))) return false;
        return onRoute(route);
    }

    [[nodiscard]] QStringList warnings() const {
        QStringList out;
        for (const QQmlError &e : m_warnings) out << e.toString();
        return out;
    }

    QQuickWindow *window = nullptr;

private:
    static QCoro::Task<> openTablesSocket(Scheduler *timers) {
        InitCompartilhadorSocketIo socket(SocketRegistry::I(), std::make_shared<MesaSocketIoEventRegister>(), *timers);
        co_await socket.execute();
    }

    static AheadClock &processClock() {
        static AheadClock clock;
        return clock;
    }

    /// The machine's folders and credential store, the harness's pace, and for Start::screens the boot lists
    /// narrowed to app.db and a network that is always up.
    TerminalSeams seamsOf(TerminalMachine &machine, Scheduler *sessionScheduler, Start start) {
        // The boot lists' listeners live as long as the process and keep the clock of its first full start:
        // every start of a test process runs on one.
        TerminalSeams seams;
        seams.secureStorage = &machine.secrets();
        seams.clock = &processClock();
        seams.assetsDirectory = m_assets.path();
        seams.dataFolder = machine.path();
        seams.settingsPath = machine.settingsPath();
        seams.syncRetryDelay = machine.syncRetryDelay.value_or(syncRetryDelay);
        seams.sessionScheduler = sessionScheduler;
        seams.exitApp = exitApp();
        if (start == Start::screens) {
            seams.bootLists = [online = m_online](const BootDependencies &deps) {
                BootLists lists;
                lists.initializers.push_back(std::make_unique<AlwaysOnlineNetwork>(online));
                lists.initializers.push_back(std::make_unique<InitPowersyncService>(deps.dbServices));
                return lists;
            };
        }
        return seams;
    }

    // The configuration files the back office gives, as the terminal's assets folder holds them: the shared
    // file and each environment's, the back office's address for the first page.
    bool writeAssets(const QString &environment) {
        for (const QString &name : {QStringLiteral(".env"), QStringLiteral(".env.dev"), QStringLiteral(".env.hom"),
                                    QStringLiteral(".env.prod")}) {
            QFile file(m_assets.path() + u'/' + name);
            if (!file.open(QIODevice::WriteOnly)) return false;
            file.write(environment.toUtf8());
        }
        QDir(m_assets.path()).mkpath(QStringLiteral("environment_values"));
        QFile values(m_assets.path() + QStringLiteral("/environment_values/environment.json"));
        if (!values.open(QIODevice::WriteOnly)) return false;
        values.write(QStringLiteral("{\"baseUrl\": \"%1\"}\n")
                         .arg(environmentOf(environment).value(QStringLiteral("BACKEND_BASE_URL")))
                         .toUtf8());
        return true;
    }

    static QHash<QString, QString> environmentOf(const QString &lines) {
        QHash<QString, QString> values;
        for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(QLatin1Char('='));
            if (at > 0) values.insert(line.left(at).trimmed(), line.mid(at + 1).trimmed());
        }
        return values;
    }

    std::function<QCoro::Task<>()> exitApp() {
        std::shared_ptr<int> exits = m_exits;
        return [exits]() -> QCoro::Task<> {
            ++*exits;
            co_return;
        };
    }

    [[nodiscard]] QQuickItem *root() const {
        QQuickItem *item = window->contentItem();
        while (item->parentItem()) item = item->parentItem();
        return item;
    }
    static QQuickItem *findStack(QQuickItem *item) {
        if (item->inherits("QQuickStackView")) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findStack(child)) return found;
        }
        return nullptr;
    }
    static bool coveredByLoadingLayer(QQuickItem *item, const QPointF &scenePoint) {
        if (!item->isVisible()) return false;
        if (item->objectName() == u"loadingLayer" &&
            item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).contains(scenePoint)) {
            return true;
        }
        for (QQuickItem *child : item->childItems()) {
            if (coveredByLoadingLayer(child, scenePoint)) return true;
        }
        return false;
    }
    static QQuickItem *find(QQuickItem *item, const QString &name) {
        if (!item->isVisible()) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name)) return found;
        }
        return nullptr;
    }

    Start m_start = Start::screens;
    Pace m_pace = Pace::fixedPause;
    QTemporaryDir m_assets;
    std::shared_ptr<int> m_exits = std::make_shared<int>(0);
    std::shared_ptr<AlwaysOnline> m_online = std::make_shared<AlwaysOnline>();
    QList<QQmlError> m_warnings;
    Terminal m_terminal;
    QtScheduler m_jobTimers;
    QtScheduler m_socketTimers;
    bool m_sharesTables = false;
    std::unique_ptr<LoginSucceededListenner> m_socketLogin;
    std::unique_ptr<EngineInitializer> m_jobs;
};

/// The sale screen's inline search narrowed to one product, whose tile is then tapped.
inline void lancaPelaBusca(AppInstance &app, const QString &busca, const QString &produto) {
    ASSERT_TRUE(app.typeInto("produtosSearchInput", busca));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
        return tile && comTextoOuRotulo(tile, produto) && !app.find(QStringLiteral("produtoTile1"));
    }, 15'000)) << busca.toStdString();
    ASSERT_TRUE(app.tapNamed("produtoTile0"));
}

/// On the payment screen with the amount typed: paid in cash (`meioDinheiro`, the payment method's id), then the
/// bar's check and the fiscal option of that caption ("Imprimir", "Não Imprimir"): the sale's confirmation shows.
inline void pagaEmDinheiroEConfirma(AppInstance &app, const QString &meioDinheiro, const QString &opcao) {
    const QByteArray dinheiro = (QStringLiteral("meio_") + meioDinheiro).toLatin1();
    ASSERT_TRUE(app.tapNamed(dinheiro.constData()));
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
    ASSERT_TRUE(app.tapNamed("centerButton"));
    QQuickItem *opcoes = app.waitFor("fiscalOptionsModal");
    ASSERT_NE(opcoes, nullptr);
    QQuickItem *escolhida = comTextoOuRotulo(opcoes, opcao);
    ASSERT_NE(escolhida, nullptr) << opcao.toStdString();
    app.tap(escolhida);
    ASSERT_TRUE(app.onRoute("ConfirmacaoVendaPage"));
}

} // namespace pdv::test
