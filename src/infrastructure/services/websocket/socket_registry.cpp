/*
 * Keeps the process's socket services in one keyed list and drives them from the application's
 * state. SocketLifecycleManager turns Qt's state and quit signals into AppLifecycleState values;
 * on Resumed it connects what the registry holds, on Detached it has the registry dispose it all,
 * and the other states are only logged. Both the manager and the shutdown code empty the same
 * list, so disposal has to bear being asked for twice.
 */
#include "infrastructure/services/websocket/socket_registry.h"

#include "infrastructure/services/websocket/socket_service.h"
#include "shared/log/log_service.h"

#include <QGuiApplication>

namespace pdv {

SocketRegistry &SocketRegistry::I() {
    static SocketRegistry registry;
    return registry;
}

// On a duplicate key the service passed in is not stored, so a caller must go on with the returned
// pointer: connecting its own would open a second connection beside the registered one.
std::shared_ptr<SocketService> SocketRegistry::registerService(const QString &key,
                                                               std::shared_ptr<SocketService> service) {
    for (const auto &[storedKey, stored] : m_services) {
        if (storedKey == key) {
            LogService::w(QStringLiteral("(SOCKET REGISTRY) ") + key +
                          QStringLiteral(" já registrado; o serviço existente continua em uso."));
            return stored;
        }
    }
    m_services.emplace_back(key, service);
    LogService::i(QStringLiteral("(SOCKET REGISTRY) ") + key + QStringLiteral(" registrado."));
    return service;
}

std::vector<std::shared_ptr<SocketService>> SocketRegistry::getAll() const {
    std::vector<std::shared_ptr<SocketService>> all;
    // The result holds its own shared pointers, so a caller's loop stays valid, and its services
    // stay alive, if the registry changes meanwhile.
    for (const auto &entry : m_services) all.push_back(entry.second);
    return all;
}

std::shared_ptr<SocketService> SocketRegistry::find(const QString &key) const {
    for (const auto &[storedKey, stored] : m_services) {
        if (storedKey == key) return stored;
    }
    return nullptr;
}

void SocketRegistry::disposeAll() {
    LogService::w(QStringLiteral("(SOCKET REGISTRY) Descartando todos os sockets."));
    // The list is emptied before the first dispose(), so code reached from a dispose() that looks
    // into the registry finds nothing, and the loop runs on a local no one else can change. The
    // local also keeps the services alive until the loop ends. A second call loops over nothing.
    const auto services = std::exchange(m_services, {});
    for (const auto &entry : services) entry.second->dispose();
}

QString appLifecycleStateText(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::Resumed: return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::Inactive: return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::Hidden: return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::Paused: return QStringLiteral("AppLifecycleState.paused");
    case AppLifecycleState::Detached: return QStringLiteral("AppLifecycleState.detached");
    }
    // Reached only by a value outside the enumeration; without a default label the compiler can
    // warn when a new state has no text.
    return {};
}

SocketLifecycleManager::SocketLifecycleManager(SocketRegistry &registry) : m_registry(registry) {}

SocketLifecycleManager::~SocketLifecycleManager() {
    // The connections use the application as context and their lambdas hold this, so they would
    // outlive the manager and call into a destroyed object if they were not cut here.
    for (const auto &stop : m_stops) stop();
}

void SocketLifecycleManager::start() {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The cast gives null without a GUI application, and then nothing is connected. A filled
    // m_stops means an earlier start() connected already; connecting again would handle each state
    // twice.
    if (app && m_stops.empty()) {
        const auto onState = QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                                              [this](Qt::ApplicationState state) {
                                                  switch (state) {
                                                  case Qt::ApplicationActive:
                                                      didChangeAppLifecycleState(AppLifecycleState::Resumed);
                                                      break;
                                                  case Qt::ApplicationInactive:
                                                      didChangeAppLifecycleState(AppLifecycleState::Inactive);
                                                      break;
                                                  case Qt::ApplicationHidden:
                                                      didChangeAppLifecycleState(AppLifecycleState::Hidden);
                                                      break;
                                                  case Qt::ApplicationSuspended:
                                                      didChangeAppLifecycleState(AppLifecycleState::Paused);
                                                      break;
                                                  }
                                              });
        const auto onQuit = QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                                             [this] { didChangeAppLifecycleState(AppLifecycleState::Detached); });
        m_stops.emplace_back([onState] { QObject::disconnect(onState); });
        m_stops.emplace_back([onQuit] { QObject::disconnect(onQuit); });
    }
    LogService::i(QStringLiteral("(SOCKET LIFECYCLE) Observando o ciclo de vida do app."));
}

void SocketLifecycleManager::didChangeAppLifecycleState(AppLifecycleState state) {
    LogService::i(QStringLiteral("(SOCKET LIFECYCLE) state=") + appLifecycleStateText(state));
    switch (state) {
    case AppLifecycleState::Resumed:
        for (const auto &service : m_registry.getAll()) {
            // The try sits inside the loop so that one service's failure is logged and those after
            // it still connect. A service already connected only refreshes its payload.
            try {
                service->connect();
            } catch (const std::exception &error) {
                LogService::e(QStringLiteral("(SOCKET LIFECYCLE) "), error);
            }
        }
        break;
    case AppLifecycleState::Detached:
        m_registry.disposeAll();
        break;
    // Leaving the foreground keeps the connections open.
    case AppLifecycleState::Inactive:
    case AppLifecycleState::Hidden:
    case AppLifecycleState::Paused:
        break;
    }
}

} // namespace pdv
