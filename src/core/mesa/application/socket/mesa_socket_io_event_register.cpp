#include "core/mesa/application/socket/mesa_socket_io_event_register.h"

#include "shared/http/socket_io/socket_io_client.h"

namespace pdv {

void UnwiredMesaSocketIoEventRegister::registerOn(SocketIoClient &socket) {
    for (const QString &event : events) socket.off(event);
}

} // namespace pdv
