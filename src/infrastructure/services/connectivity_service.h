#pragma once

#include "core/shared/application/connectivity.h"
#include "shared/async/scheduler.h"
#include "shared/async/subscription.h"

#include <chrono>
#include <memory>

namespace pdv {

class ReachabilityChecker;

/// The terminal's connectivity: the raw state follows the checker at once; the stable state follows
/// it 600 ms after a return and 1200 ms after a drop, so that short drops never reach it.
class ConnectivityService final : public Connectivity {
public:
    static constexpr std::chrono::milliseconds onlineDebounce{600};
    static constexpr std::chrono::milliseconds offlineDebounce{1200};

    ConnectivityService(std::shared_ptr<ReachabilityChecker> checker, std::shared_ptr<Scheduler> scheduler);
    ~ConnectivityService() override;
    ConnectivityService(const ConnectivityService &) = delete;
    ConnectivityService &operator=(const ConnectivityService &) = delete;

    /// Sets both states from a first check and follows the checker. Does nothing while any service of
    /// the process is initialized; a failed first check propagates.
    [[nodiscard]] QCoro::Task<> initialize();
    void dispose();

    [[nodiscard]] bool isOnline() const override { return m_isOnline; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return m_stableOnline; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return m_rawChanges.stream(); }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override;

private:
    void handleRawChange(bool online);
    void handleStableChange(bool online);
    void cancelTimers();

    std::shared_ptr<ReachabilityChecker> m_checker;
    std::shared_ptr<Scheduler> m_scheduler;
    bool m_isOnline = true;
    ValueNotifier<bool> m_stableOnline{true};
    StreamController<bool> m_rawChanges{Delivery::Sync, QStringLiteral("CONNECTIVITY")};
    Subscription m_statusSubscription;
    Scheduler::TimerId m_onlineTimer = 0;
    Scheduler::TimerId m_offlineTimer = 0;
    bool m_initializedHere = false;
};

/// The service of the terminal: the default reachability checker and Qt's timers.
[[nodiscard]] std::shared_ptr<ConnectivityService> makeConnectivityService();

} // namespace pdv
