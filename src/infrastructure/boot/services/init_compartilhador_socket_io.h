#pragma once

#include "infrastructure/boot/boot_step.h"

#include <functional>
#include <memory>

namespace pdv {

class MesaSocketIoEventRegister;
class Scheduler;
class SocketRegistry;

/// Registers the table-sharing socket under the key "compartilhador" and connects it. Running it again
/// (after each login) reuses the registered service and its socket, which then presents the new token. A
/// handshake the server refuses for its token renews the session through the shared re-login.
class InitCompartilhadorSocketIo final : public BootService {
public:
    using TokenSource = std::function<QString()>;

    static inline const QString key = QStringLiteral("compartilhador");
    static inline const QString tag = QStringLiteral("(COMPARTILHADOR SOCKET.IO)");

    /// token: the session token of the moment (the persisted app state's by default).
    InitCompartilhadorSocketIo(SocketRegistry &registry, std::shared_ptr<MesaSocketIoEventRegister> mesaEvents,
                               Scheduler &scheduler, TokenSource token = {});
    /// Fails when COMPARTILHADOR_SOCKET_IO_URL is not configured.
    [[nodiscard]] QCoro::Task<> execute() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitCompartilhadorSocketIo"); }

private:
    SocketRegistry &m_registry;
    std::shared_ptr<MesaSocketIoEventRegister> m_mesaEvents;
    Scheduler &m_scheduler;
    TokenSource m_token;
};

} // namespace pdv
