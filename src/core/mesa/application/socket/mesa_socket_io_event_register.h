#pragma once

#include "shared/events/app_event.h"
#include "shared/helpers/json_fwd.h"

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

    /// One table event's arguments as its bus event: MesaLocked, MesaUnlocked, MesaCreated or MesaClosed from
    /// the first argument; nothing for another event. A payload that doesn't read throws (sql::RowMappingError
    /// naming the key, or the date's error).
    [[nodiscard]] static AppEventPtr readEvent(const QString &event, const Json &args);

    virtual ~MesaSocketIoEventRegister() = default;
    /// Removes every listener of the table events from socket, then attaches one to each, so that
    /// registering again leaves one listener per event.
    virtual void registerOn(SocketIoClient &socket);
    /// Removes every listener of the table events from socket.
    virtual void dispose(SocketIoClient &socket);
};

} // namespace pdv
