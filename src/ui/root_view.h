#pragma once

#include "app_kit/nav/stack_router.h"
#include "infrastructure/services/websocket/socket_registry.h"

#include <qcorotask.h>

#include <functional>
#include <memory>

class QQmlApplicationEngine;

namespace pdv {

class AppRouter;
class Clock;
class Connectivity;
class Notifier;

/// The app's top-level view: it owns the socket lifecycle and the router for the life of the process,
/// and shows the main window with the router's pages.
class RootView {
public:
    struct Services {
        QQmlApplicationEngine &engine;
        AppRouter &appRouter;
        const Clock &clock;
        Notifier &notifier;
        std::function<Connectivity &()> connectivity;
        std::function<QCoro::Task<>()> exitApp;   // the fifth back press
    };

    explicit RootView(Services services);
    ~RootView();
    RootView(const RootView &) = delete;
    RootView &operator=(const RootView &) = delete;

    /// Starts the socket lifecycle, builds the router (initial location "/"), stores it as the app's router
    /// (a router stored earlier stays) and starts the route guard, whose failure is thrown. The screens'
    /// services, when given, must outlive the root view.
    void setUp(const ScreenServices *screens = nullptr);
    /// Loads the main window and shows the router's pages in it; false when the window didn't load.
    [[nodiscard]] bool show();

    [[nodiscard]] StackRouter &router() { return *m_router; }

private:
    Services m_services;
    SocketLifecycleManager m_sockets;
    std::unique_ptr<StackRouter> m_router;
};

} // namespace pdv
