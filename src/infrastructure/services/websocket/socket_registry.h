#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pdv {

class SocketService;

/// The socket services of the process by key, so that the boot service and the login listener never
/// open two connections for one key.
class SocketRegistry {
public:
    /// The process-wide registry, empty on first use.
    [[nodiscard]] static SocketRegistry &I();

    /// Stores service under key unless one is stored there; returns the one stored.
    std::shared_ptr<SocketService> registerService(const QString &key, std::shared_ptr<SocketService> service);
    /// In registration order.
    [[nodiscard]] std::vector<std::shared_ptr<SocketService>> getAll() const;
    /// The service stored under key; none when there is none.
    [[nodiscard]] std::shared_ptr<SocketService> find(const QString &key) const;
    /// Disposes every service and forgets them all.
    void disposeAll();

private:
    std::vector<std::pair<QString, std::shared_ptr<SocketService>>> m_services;
};

/// The states of the app's life that the socket lifecycle follows.
enum class AppLifecycleState { Resumed, Inactive, Hidden, Paused, Detached };

/// The text form of a state, such as "AppLifecycleState.resumed".
[[nodiscard]] QString appLifecycleStateText(AppLifecycleState state);

/// Follows the app's life: connects every registered socket when the app becomes active again and
/// disposes them all when it goes away.
class SocketLifecycleManager {
public:
    explicit SocketLifecycleManager(SocketRegistry &registry = SocketRegistry::I());
    ~SocketLifecycleManager();
    SocketLifecycleManager(const SocketLifecycleManager &) = delete;
    SocketLifecycleManager &operator=(const SocketLifecycleManager &) = delete;

    /// Starts observing the application: active is resumed, quitting is detached.
    void start();
    void didChangeAppLifecycleState(AppLifecycleState state);

private:
    SocketRegistry &m_registry;
    std::vector<std::function<void()>> m_stops;
};

} // namespace pdv
