#pragma once

#include "shared/async/scheduler.h"
#include "shared/async/stream.h"

#include <QList>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace pdv {

class HttpClient;

/// One address the checker asks, and what counts as reachable there.
struct ReachabilityProbe {
    // Implicit: a bare address is a configured one.
    ReachabilityProbe(QUrl address = {}, bool anyAnswer = false) : url(std::move(address)), anyHttpAnswer(anyAnswer) {}
    QUrl url;
    /// The back office's own origin: any HTTP answer (404, 401, a redirect, not followed) shows the server
    /// is there, as an API server's root seldom answers 200. Otherwise only 200 counts.
    bool anyHttpAnswer = false;
    bool operator==(const ReachabilityProbe &) const = default;
};

/// Tells whether the internet can be reached, on demand and as a stream of changes.
class ReachabilityChecker {
public:
    virtual ~ReachabilityChecker() = default;
    [[nodiscard]] virtual QCoro::Task<bool> hasInternetAccess() = 0;
    /// Connected (true) or disconnected (false), reported only when it differs from the last report.
    [[nodiscard]] virtual Stream<bool> onStatusChange() = 0;
};

/// Probes a few addresses together with HEAD requests: online at the first probe that succeeds (an answer
/// 200, or any answer from a probe that takes any), offline when every probe has failed (no answer: refused,
/// no route, name not resolved, TLS failure, time-out). While listened to, it checks at once and then at
/// every interval.
class InternetReachabilityChecker final : public ReachabilityChecker,
                                          public std::enable_shared_from_this<InternetReachabilityChecker> {
public:
    static constexpr std::chrono::milliseconds probeTimeout{3'000};
    static constexpr std::chrono::milliseconds checkInterval{10'000};

    /// client: used for the probes only; it should time out after probeTimeout.
    [[nodiscard]] static std::shared_ptr<InternetReachabilityChecker> create(std::shared_ptr<HttpClient> client,
                                                                              std::shared_ptr<Scheduler> scheduler,
                                                                              QList<ReachabilityProbe> probes);
    ~InternetReachabilityChecker() override;

    [[nodiscard]] QCoro::Task<bool> hasInternetAccess() override;
    [[nodiscard]] Stream<bool> onStatusChange() override;
    /// Checks now and reports a change; for the platform's network-change notice.
    void checkNow();

private:
    InternetReachabilityChecker(std::shared_ptr<HttpClient> client, std::shared_ptr<Scheduler> scheduler,
                                QList<ReachabilityProbe> probes);
    [[nodiscard]] static QCoro::Task<> checkAndReport(std::weak_ptr<InternetReachabilityChecker> self);
    void listenerAdded();
    void listenerRemoved();
    void scheduleNextCheck();

    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<Scheduler> m_scheduler;
    QList<ReachabilityProbe> m_probes;
    StreamController<bool> m_status{Delivery::Sync, QStringLiteral("CONNECTIVITY")};
    int m_listeners = 0;
    Scheduler::TimerId m_timer = 0;
    std::optional<bool> m_lastReported;
};

/// The addresses to probe: each http(s) address of checkUrls (comma-separated, blanks ignored), each wanting
/// 200, or, when it names none, the origin (scheme, host and port) of backendBaseUrl, reachable on any HTTP
/// answer. Nothing else is ever probed, so a terminal talks only to the servers its configuration names.
[[nodiscard]] QList<ReachabilityProbe> reachabilityProbes(const QString &checkUrls, const QString &backendBaseUrl);

/// reachabilityProbes of the loaded configuration (CONNECTIVITY_CHECK_URLS, BACKEND_BASE_URL).
[[nodiscard]] QList<ReachabilityProbe> configuredReachabilityProbes();

/// Whether the platform's own service reports changes of network interfaces: on Linux, NetworkManager on the
/// system bus. Without it, Qt's network information is not asked for (it would load every backend plugin).
[[nodiscard]] bool platformReportsNetworkChanges();

/// The checker of the terminal: the configured probes through a plain client with the probe time-out; where
/// the platform reports changes of network interfaces, a change checks at once.
[[nodiscard]] std::shared_ptr<ReachabilityChecker> makeInternetReachabilityChecker(std::shared_ptr<Scheduler> scheduler);

} // namespace pdv
