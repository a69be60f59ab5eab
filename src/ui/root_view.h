#pragma once

#include "app_kit/nav/stack_router.h"
#include "infrastructure/services/websocket/socket_registry.h"

#include <QPointer>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QQmlApplicationEngine;
class QWindow;

namespace pdv {

class AppDatabaseSource;
class AppRouter;
class Clock;
class Connectivity;
class GlobalOverlayService;
class Notifier;
class PasswordPrompter;
class Scheduler;
struct ScreenServices;
class DialogHost;
class EnvioPendenteModel;
class FalhasImpressaoModel;
class UsuarioPdvReader;
struct SessionServices;

/// Shows the window maximised on the screen it opened on, covering that screen's free area (the part the
/// task bar leaves) with or without a window manager: a fixed size ran off small screens and left large ones
/// half empty.
void showMaximizedOnItsScreen(QWindow &window);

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
        std::vector<FFRoute> routes;              // the app's route table, handed down by the app
    };

    explicit RootView(Services services);
    ~RootView();
    RootView(const RootView &) = delete;
    RootView &operator=(const RootView &) = delete;

    /// setUpRouter, then guardRoutes.
    void setUp();
    /// Starts the socket lifecycle, builds the router (initial location "/") and stores it as the app's
    /// router (a router stored earlier stays).
    void setUpRouter();
    /// Starts the route guard over the offline notice, whose failure is thrown; it reads the connectivity
    /// service, so it waits for the boot lists.
    void guardRoutes();
    /// The services of the screens that need more than navigation, over the process's database service;
    /// until this runs those routes show their placeholder.
    void provideScreens(Scheduler &scheduler, std::shared_ptr<const AppDatabaseSource> databases,
                        std::shared_ptr<const SessionServices> session = nullptr);
    /// Loads the main window and shows the router's pages in it; false when the window didn't load.
    [[nodiscard]] bool show();

    [[nodiscard]] StackRouter &router() { return *m_router; }
    [[nodiscard]] bool hasRouter() const { return m_router != nullptr; }

private:
    Services m_services;
    SocketLifecycleManager m_sockets;
    std::unique_ptr<StackRouter> m_router;
    std::unique_ptr<GlobalOverlayService> m_offline;
    std::shared_ptr<const AppDatabaseSource> m_databases;
    std::unique_ptr<UsuarioPdvReader> m_usuarios;
    std::unique_ptr<PasswordPrompter> m_prompter;
    std::unique_ptr<DialogHost> m_dialogs;
    std::unique_ptr<ScreenServices> m_screens;
    QPointer<FalhasImpressaoModel> m_falhasImpressao;   // the engine owns it
    QPointer<EnvioPendenteModel> m_envioPendente;       // the engine owns it
};

} // namespace pdv
