#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QQmlEngine;
class QQuickItem;

namespace pdv {

class ActionFailureReporter;
class AppRouter;
class Connectivity;

/// The offline notice over every page and dialog, shown by the route guard while table sharing is on and
/// the terminal is offline.
class GlobalOverlayService : public QObject {
    Q_OBJECT
public:
    /// `connectivity` gives the process's connectivity service, or throws "ConnectivityService is not
    /// initialized" before boot has made it.
    GlobalOverlayService(QQmlEngine &engine, AppRouter &router, ActionFailureReporter &reporter,
                         std::function<Connectivity &()> connectivity, QObject *parent = nullptr);
    ~GlobalOverlayService() override;

    /// Shows the notice once. Before the root window exists it keeps one pending request, honoured when
    /// the window appears.
    void showOffline();
    void hideOffline();
    /// "Sair": the page shown is told it is left from outside, then back to "HomePage" (fromLogin "false"),
    /// then the notice goes. ValidationDomainError without a router; the notice then stays.
    void onDismiss();

    [[nodiscard]] QQuickItem *offlineEntry() const { return m_entry; }
    [[nodiscard]] bool retryPending() const { return m_retryPending; }

private:
    QQmlEngine &m_engine;
    AppRouter &m_router;
    ActionFailureReporter &m_reporter;
    std::function<Connectivity &()> m_connectivity;
    QPointer<QQuickItem> m_entry;
    bool m_retryPending = false;
};

} // namespace pdv
