/*
 * Turns the text of a server's frames into typed values, through free functions that keep no state
 * between calls. The open frame's payload goes to the handshake reader, and later packets go to
 * the packet reader, whose data the last two functions search for a session id or an error
 * message. Text becomes JSON through one helper, and a failed parse shows up as a discarded value
 * that the readers test for.
 */
#include "shared/http/socket_io/socket_io_frames.h"

namespace pdv {

namespace {

constexpr QChar kEventPacket = u'2';

Json frameJson(const QString &text) { return parseOutsideJson(text.toStdString()); }

// A duration field of the handshake: absent gives the default; anything but an integer of milliseconds
// within the bounds gives nothing.
std::optional<std::chrono::milliseconds> handshakePing(const Json &handshake, const char *field, qint64 fallback) {
    const auto found = handshake.find(field);
    if (found == handshake.end()) return std::chrono::milliseconds(fallback);
    const auto ms = jsonInteger(*found);
    if (!ms || *ms < kMinSocketIoPingMs || *ms > kMaxSocketIoPingMs) return std::nullopt;
    return std::chrono::milliseconds(*ms);
}

} // namespace

std::variant<EngineIoHandshake, QString> readEngineIoHandshake(const QString &payload) {
    const Json handshake = frameJson(payload);
    const bool isObject = handshake.is_object();
    const bool hasSid = isObject && handshake.contains("sid") && handshake.at("sid").is_string();
    // Without a session id both stay empty, so the single test below catches every failure. An
    // interval of 500 is under the 1000 minimum and returns "pingInterval".
    const auto interval = hasSid ? handshakePing(handshake, "pingInterval", 25'000) : std::nullopt;
    const auto timeout = hasSid ? handshakePing(handshake, "pingTimeout", 20'000) : std::nullopt;
    if (!interval || !timeout) {
        const char *field = !isObject ? "(não é um objeto JSON)" : !hasSid ? "sid" : !interval ? "pingInterval" : "pingTimeout";
        return QString::fromUtf8(field);
    }
    return EngineIoHandshake{*interval, *timeout};
}

std::optional<SocketIoPacket> readSocketIoPacket(const QString &packet, const QString &nsp) {
    if (packet.isEmpty()) return std::nullopt;
    SocketIoPacket out;
    out.type = packet.front();
    qsizetype at = 1;
    QString packetNsp = QStringLiteral("/");
    // For 2/admin,12["x"] the comma is at 7, so the namespace is "/admin", the digits at 8 and 9
    // are skipped and the data starts at 10.
    if (at < packet.size() && packet.at(at) == u'/') {
        const qsizetype comma = packet.indexOf(u',', at);
        packetNsp = comma < 0 ? packet.mid(at) : packet.mid(at, comma - at);
        at = comma < 0 ? packet.size() : comma + 1;
    }
    if (packetNsp != nsp) return std::nullopt;
    while (at < packet.size() && packet.at(at).isDigit()) ++at; // an acknowledgement id, not used here
    out.data = at < packet.size() ? frameJson(packet.mid(at)) : Json();
    // The emptiness test must precede front(), which is undefined on an empty array.
    out.malformed = out.data.is_discarded()
        || (out.type == kEventPacket && (!out.data.is_array() || out.data.empty() || !out.data.front().is_string()));
    return out;
}

QString socketIoSessionId(const Json &data) {
    return data.is_object() && data.contains("sid") && data.at("sid").is_string() ? data.at("sid").get<QString>()
                                                                                  : QString();
}

QString socketIoErrorMessage(const Json &data) {
    if (data.is_object() && data.contains("message") && data.at("message").is_string()) {
        return data.at("message").get<QString>();
    }
    return QStringLiteral("connect error");
}

} // namespace pdv
