#pragma once

// A packet holds its data by value: the one header besides the bridge itself that needs the whole type.
#include "shared/helpers/json.h"

#include <QChar>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

// The frames a socket.io server sends (Socket.IO 5 over Engine.IO 4), read without any I/O: whatever the
// text, reading ends in a value or in "malformed", never in an exception.

namespace pdv {

/// The bounds of the server's ping interval and time-out: outside them a handshake is refused, as a server
/// that asks for a ping every millisecond or never is not one we talk to.
inline constexpr qint64 kMinSocketIoPingMs = 1'000;
inline constexpr qint64 kMaxSocketIoPingMs = 600'000;

/// What the Engine.IO open frame sets.
struct EngineIoHandshake {
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
};

/// The payload of an open frame ("0{...}" without its type): the handshake, or the name of the first
/// field that is wrong ("(não é um objeto JSON)" when it is no object at all). A session id is required;
/// a missing ping field takes the server default.
[[nodiscard]] std::variant<EngineIoHandshake, QString> readEngineIoHandshake(const QString &payload);

/// A Socket.IO packet (an Engine.IO message without its type) of one namespace.
struct SocketIoPacket {
    /// '0' connect, '1' disconnect, '2' event, '4' connect error; others are read and ignored.
    QChar type;
    /// The packet's data; null when it has none.
    Json data;
    /// Data that no server sends: not JSON, or an event that is not a list starting with its name.
    bool malformed = false;
};

/// The packet, when it is for `nsp` ("/" or "/name"); nothing for an empty packet or another namespace.
/// An acknowledgement id before the data is skipped.
[[nodiscard]] std::optional<SocketIoPacket> readSocketIoPacket(const QString &packet, const QString &nsp);

/// A connect packet's session id; empty when it names none.
[[nodiscard]] QString socketIoSessionId(const Json &data);
/// A connect error's message; "connect error" when it carries none.
[[nodiscard]] QString socketIoErrorMessage(const Json &data);

} // namespace pdv
