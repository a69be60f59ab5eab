#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

class SocketIoClient;

/// Turns the table-sharing socket's table events into table events of the app event bus.
class MesaSocketIoEventRegister {
public:
    /// The server's table events.
    static inline const QStringList events{QStringLiteral("MESA_LOCK"), QStringLiteral("MESA_UNLOCK"),
                                           QStringLiteral("MESA_CREATED"), QStringLiteral("MESA_CLOSED")};

    virtual ~MesaSocketIoEventRegister() = default;
    /// Removes every listener of the table events from socket, then subscribes one to each, so that
    /// registering again leaves one listener per event.
    virtual void registerOn(SocketIoClient &socket) = 0;
};

/// Stands in until the tables module turns the events into its own: clears the table events' listeners
/// and subscribes none.
class UnwiredMesaSocketIoEventRegister final : public MesaSocketIoEventRegister {
public:
    void registerOn(SocketIoClient &socket) override;
};

} // namespace pdv
