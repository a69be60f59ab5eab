#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

class SocketIoClient;

/// Turns the table-sharing socket's table events into table events of the app event bus. A payload that
/// can't be read is logged and dropped: nothing reaches the socket client.
class MesaSocketIoEventRegister {
public:
    /// The server's table events, in the order their handlers are attached.
    static inline const QStringList events{QStringLiteral("MESA_LOCK"), QStringLiteral("MESA_UNLOCK"),
                                           QStringLiteral("MESA_CREATED"), QStringLiteral("MESA_CLOSED")};

    virtual ~MesaSocketIoEventRegister() = default;
    /// Removes every listener of the table events from socket, then attaches one to each, so that
    /// registering again leaves one listener per event.
    virtual void registerOn(SocketIoClient &socket);
    /// Removes every listener of the table events from socket.
    virtual void dispose(SocketIoClient &socket);
};

} // namespace pdv
