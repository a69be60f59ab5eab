/*
 * A status change, or a forced check that differs, enters handleRawChange, which updates the raw
 * value, publishes it and starts the debounce. One timer at most is pending, and it alone moves
 * the stable value after initialize has set it.
 */
#include "infrastructure/services/connectivity_service.h"

#include "infrastructure/services/reachability_checker.h"

namespace pdv {

namespace {
// One service follows the checker per process, whichever instance initialized it.
bool processInitialized = false;
} // namespace

ConnectivityService::ConnectivityService(std::shared_ptr<ReachabilityChecker> checker,
                                         std::shared_ptr<Scheduler> scheduler)
    : m_checker(std::move(checker)), m_scheduler(std::move(scheduler)) {}

ConnectivityService::~ConnectivityService() {
    // The listener and both timers capture this, so they must be cancelled before the members go.
    m_statusSubscription.cancel();
    cancelTimers();
    // An instance that never initialized must leave the flag alone, since another may be following
    // the checker.
    if (m_initializedHere) processInitialized = false;
}

QCoro::Task<> ConnectivityService::initialize() {
    if (processInitialized) co_return;
    m_statusSubscription.cancel();
    const bool online = co_await m_checker->hasInternetAccess();
    m_isOnline = online;
    m_stableOnline.setValue(online);
    m_rawChanges.add(online);
    m_statusSubscription = m_checker->onStatusChange().listen([this](bool connected) { handleRawChange(connected); });
    // Set after the awaited check, so a check that throws leaves initialize free to be tried
    // again.
    processInitialized = true;
    m_initializedHere = true;
}

void ConnectivityService::dispose() {
    processInitialized = false;
    m_initializedHere = false;
    m_statusSubscription.cancel();
    cancelTimers();
}

QCoro::Task<bool> ConnectivityService::forceRefresh() {
    const bool answer = co_await m_checker->hasInternetAccess();
    if (answer != m_isOnline) handleRawChange(answer);
    co_return answer;
}

void ConnectivityService::handleRawChange(bool online) {
    if (online == m_isOnline) return;
    // Stored before it is published, so a listener that asks isOnline() gets the new value.
    m_isOnline = online;
    m_rawChanges.add(online);
    handleStableChange(online);
}

void ConnectivityService::handleStableChange(bool online) {
    // With a drop at 0 ms and a return at 500 ms, the offline timer due at 1200 is cancelled here
    // and the online one fires at 1100: the stable value stays true throughout.
    cancelTimers();
    // The timers look at the stable value only: each raw change has restarted the debounce.
    if (online) {
        m_onlineTimer = m_scheduler->schedule(onlineDebounce, [this] {
            // Zero means no timer, so cancelTimers won't cancel one that has already fired.
            m_onlineTimer = 0;
            m_stableOnline.setValue(true);
        });
    } else {
        m_offlineTimer = m_scheduler->schedule(offlineDebounce, [this] {
            m_offlineTimer = 0;
            m_stableOnline.setValue(false);
        });
    }
}

void ConnectivityService::cancelTimers() {
    if (m_onlineTimer != 0) m_scheduler->cancel(m_onlineTimer);
    if (m_offlineTimer != 0) m_scheduler->cancel(m_offlineTimer);
    m_onlineTimer = 0;
    m_offlineTimer = 0;
}

std::shared_ptr<ConnectivityService> makeConnectivityService() {
    auto scheduler = std::make_shared<QtScheduler>();
    return std::make_shared<ConnectivityService>(makeInternetReachabilityChecker(scheduler), scheduler);
}

} // namespace pdv
