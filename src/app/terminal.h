#pragma once

#include "app/start_up.h"
#include "app_kit/app_router.h"
#include "app_kit/app_state.h"
#include "infrastructure/boot/boot_readiness.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/root_view.h"

#include <QQmlApplicationEngine>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class AppPaymentScreenNavigator;
class DbServices;
class KeyValueStore;

/// The terminal's composition root: the objects its process keeps for its whole life (the QML engine, the
/// persisted app state over the credential store, the router's handle, the notification sheet, the root
/// view over the route table) and its start. The first page shows before the boot lists run; what needs
/// their work (the session's validation, the login) waits for them.
class Terminal {
public:
    explicit Terminal(TerminalSeams seams);
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    /// The start (startUp over these objects): returns once the boot lists have run and the screens are
    /// up, or once the start failed (said as startUp says it).
    [[nodiscard]] QCoro::Task<> start();
    /// Closes the database service before the objects its sync and files need are gone.
    void shutDown();

    /// Whether the start ran its boot lists and the main window loaded.
    [[nodiscard]] bool booted() const { return m_booted; }
    /// Whether the main window loaded.
    [[nodiscard]] bool shown() const { return m_shown; }

    [[nodiscard]] QQmlApplicationEngine &engine() { return m_engine; }
    [[nodiscard]] const Clock &clock() const { return m_clock; }
    [[nodiscard]] FFAppState &appState() { return m_appState; }
    [[nodiscard]] StackRouter &router() { return m_rootView.router(); }
    /// The process's database service, once the start has made it.
    [[nodiscard]] const std::shared_ptr<DbServices> &databases() const { return m_databases; }

private:
    bool openRootView();

    TerminalSeams m_seams;
    QQmlApplicationEngine m_engine;
    const SystemClock m_ownClock;
    const Clock &m_clock;
    FFAppState m_appState;
    // The router fills this in once it is built; until then the sheet has no window and only logs.
    AppRouter m_appRouter;
    QtScheduler m_scheduler;
    Notifier m_notifier;
    RootView m_rootView;
    BootReadiness m_bootReadiness;
    std::shared_ptr<DbServices> m_databases;
    std::shared_ptr<KeyValueStore> m_preferences;
    DialogHost m_recoveryDialogs;
    std::shared_ptr<AppPaymentScreenNavigator> m_paymentScreens;
    bool m_shown = false;
    bool m_booted = false;
};

} // namespace pdv
