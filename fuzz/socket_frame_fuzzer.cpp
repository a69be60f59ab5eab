// A text frame from the socket.io server: the open frame's handshake is taken within the ping bounds or
// refused by name, a packet is read for its namespace or marked malformed, and an event that is not
// malformed yields its name and arguments as the client takes them.
#include "shared/http/socket_io/socket_io_frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readPacket(const QString &text, const QString &nsp) {
    const std::optional<pdv::SocketIoPacket> packet = pdv::readSocketIoPacket(text, nsp);
    if (!packet || packet->malformed) return;
    if (packet->type == u'2') {
        const QString event = packet->data.front().get<QString>();
        const pdv::Json args(packet->data.begin() + 1, packet->data.end());
        (void)args.dump();
    }
    (void)pdv::socketIoSessionId(packet->data);
    (void)pdv::socketIoErrorMessage(packet->data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (frame.isEmpty()) return 0;
    const QString payload = frame.mid(1);
    if (frame.front() == u'0') {
        const auto handshake = pdv::readEngineIoHandshake(payload);
        if (const auto *opened = std::get_if<pdv::EngineIoHandshake>(&handshake)) {
            for (const auto ms : {opened->pingInterval.count(), opened->pingTimeout.count()}) {
                if (ms < pdv::kMinSocketIoPingMs || ms > pdv::kMaxSocketIoPingMs) std::abort();
            }
        } else if (std::get<QString>(handshake).isEmpty()) {
            std::abort();
        }
    } else if (frame.front() == u'4') {
        readPacket(payload, QStringLiteral("/"));
        readPacket(payload, QStringLiteral("/mesas"));
    }
    return 0;
}
