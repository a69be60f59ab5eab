#include "infrastructure/boot/services/init_compartilhador_socket_io.h"

namespace pdv {

QCoro::Task<> InitCompartilhadorSocketIo::execute() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
