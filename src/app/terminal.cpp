#include "app/terminal.h"

#include "app/route_table.h"
#include "app_kit/actions/session_actions.h"
#include "app_kit/nav/session_services.h"
#include "app_kit/qml_action.h"
#include "core/shared/cache/tovra_app_services.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/terminal_shutdown.h"
#include "shared/errors/disk_space.h"
#include "ui/dialogs/recovery_notice_dialog.h"
#include "ui/overlays/payment_screen_navigation.h"

#include <utility>

namespace pdv {

Terminal::Terminal(TerminalSeams seams)
    : m_seams(std::move(seams)),
      m_clock(m_seams.clock ? *m_seams.clock : m_ownClock),
      m_appState(*m_seams.secureStorage),
      m_notifier(m_engine, m_appRouter, m_scheduler),
      // The top-level view: its first page shows before the boot lists run.
      m_rootView({m_engine, m_appRouter, m_clock, m_notifier, &TovraAppServices::connectivityService, m_seams.exitApp,
                  createRoutes()}),
      m_recoveryDialogs(m_engine, m_appRouter, m_notifier),
      m_paymentScreens(std::make_shared<AppPaymentScreenNavigator>(m_appRouter, m_notifier)) {
    // Qt 6.4 does not look for module files under qrc:/ by itself; the Pdv module's qmldir is at qrc:/Pdv/.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    setDefaultActionFailureReporter(&m_notifier);
    DiskSpace::setNotice([this](const QString &message) { m_notifier.showError(message); });
}

Terminal::~Terminal() {
    DiskSpace::setNotice({});
    setDefaultActionFailureReporter(nullptr);
}

// Sets up the root view over the process's database service and shows it; false when the window didn't load.
bool Terminal::openRootView() {
    Scheduler &sessionTimers = m_seams.sessionScheduler ? *m_seams.sessionScheduler : m_scheduler;
    const auto session = makeSessionServices(m_databases, sessionTimers, m_preferences, m_appState, m_seams.exitApp);
    auto waiting = std::make_shared<SessionServices>(*session);
    waiting->ensureValidSession = afterBoot(m_bootReadiness, session->ensureValidSession);
    waiting->firstAccess = afterBoot(m_bootReadiness, session->firstAccess);
    // Signed out, the router's first page is the login itself: the home page, which reads the database the
    // boot lists open, is never built before them.
    m_rootView.provideScreens(m_scheduler, m_databases, std::move(waiting));
    m_rootView.setUpRouter();
    if (m_bootReadiness.isReady()) m_rootView.guardRoutes();
    m_shown = m_rootView.show();
    return m_shown;
}

QCoro::Task<> Terminal::start() {
    const auto showRootView = [this](std::shared_ptr<DbServices> databases, std::shared_ptr<KeyValueStore> preferences) {
        m_databases = std::move(databases);
        m_preferences = std::move(preferences);
        // With a session stored the first page is the home page, over the database and the pending closing
        // that the boot lists open: it shows after them.
        if (!m_appState.authToken().isEmpty()) return true;
        return openRootView();
    };
    const auto booted = [this] {
        const bool waitingToShow = !m_rootView.hasRouter();
        m_bootReadiness.markReady();
        if (waitingToShow) {
            if (!openRootView()) return false;
        } else {
            m_rootView.guardRoutes();
        }
        // A rebuilt database is never a silent one: the manager reads what to check and what was recovered,
        // now when the account is already complete, or once the first sync completes it.
        showRecoveryNoticeWhenReady(m_recoveryDialogs, m_databases);
        m_booted = true;
        return true;
    };
    QCoro::Task<> starting = startUp(m_engine, m_clock, m_appState, m_seams, showRootView, booted, m_paymentScreens);
    co_await std::move(starting);
}

void Terminal::shutDown() { shutDownTerminal(m_databases.get()); }

} // namespace pdv
