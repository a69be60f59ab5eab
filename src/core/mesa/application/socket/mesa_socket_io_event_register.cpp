/*
 * Bridges the table-sharing socket to the app event bus. registerOn attaches one handler per name
 * in events; when a message arrives, the handler passes it to readEvent, which picks a reader by
 * name and builds the typed event, and then emits the result. The readers throw on a bad payload,
 * and the handler is where such exceptions are caught and logged.
 */
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"

#include "core/mesa/domain/events/mesa_events.h"
#include "core/mesa/domain/models/json_object_reader.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString kRegisterTag = QStringLiteral("(MESA SOCKET.IO EVENT REGISTER)");

// The event's payload: its first argument, or null when it came without one.
const Json &payloadOf(const Json &args) {
    // Static because the function returns a reference: a local null would be gone by the time the
    // caller reads it.
    static const Json none;
    // Arguments [a, b] give a, while [] or anything that isn't an array gives null. Both branches
    // are const lvalues, so nothing is copied.
    return args.is_array() && !args.empty() ? args.front() : none;
}

AppEventPtr readLock(const Json &payload) {
    const JsonObjectReader reader(payload, QStringLiteral("MESA_LOCK"));
    QString mesaId = reader.text("mesaId");
    const Json *lock = reader.find("bloqueioInfo");
    // missing must not return: the next line dereferences lock. A payload without the lock's data
    // thus raises no MesaLocked.
    if (!lock) reader.missing("bloqueioInfo");
    return std::make_shared<const MesaLocked>(std::move(mesaId), LockRegister::fromJson(*lock));
}

AppEventPtr readUnlock(const Json &payload) {
    return std::make_shared<const MesaUnlocked>(JsonObjectReader(payload, QStringLiteral("MESA_UNLOCK")).text("mesaId"));
}

AppEventPtr readCreated(const Json &payload) {
    // The whole payload is the table's summary here, not an object with a mesaId as for unlocking
    // and closing.
    return std::make_shared<const MesaCreated>(MesaResumidaResponse::fromJson(payload));
}

AppEventPtr readClosed(const Json &payload) {
    return std::make_shared<const MesaClosed>(JsonObjectReader(payload, QStringLiteral("MESA_CLOSED")).text("mesaId"));
}

// What the log says of a read event: the table it is about.
QString describe(const AppEvent &event) {
    if (const auto *locked = dynamic_cast<const MesaLocked *>(&event)) return QStringLiteral("mesaId ") + locked->mesaId;
    if (const auto *unlocked = dynamic_cast<const MesaUnlocked *>(&event)) return QStringLiteral("mesaId ") + unlocked->mesaId;
    if (const auto *created = dynamic_cast<const MesaCreated *>(&event)) return QStringLiteral("mesa ") + created->mesa.numeroMesa;
    if (const auto *closed = dynamic_cast<const MesaClosed *>(&event)) return QStringLiteral("mesaId ") + closed->mesaId;
    return {};
}

// Reads and raises one event; whatever is wrong with the payload stays here, logged.
SocketIoClient::Handler handlerOf(const QString &event) {
    // The name is captured by value, since the handler stays with the socket after handlerOf has
    // returned.
    return [event](const Json &args) {
        const QString prefix = kRegisterTag + QStringLiteral(" Erro ao parsear informações do evento ") + event + QStringLiteral(": ");
        try {
            AppEventPtr read = MesaSocketIoEventRegister::readEvent(event, args);
            // readEvent gives null for a name it doesn't know; such an event is neither logged nor
            // emitted.
            if (!read) return;
            // Logged before the emit, because the pointer is moved away on the next line.
            LogService::i(kRegisterTag + QStringLiteral(" evento ") + event + QStringLiteral(" recebido para ") + describe(*read));
            AppEventBus::emitEvent(std::move(read));
        } catch (const std::exception &error) {
            LogService::e(prefix, error);
        } catch (...) {
            LogService::e(prefix + QStringLiteral("falha desconhecida"));
        }
    };
}

} // namespace

AppEventPtr MesaSocketIoEventRegister::readEvent(const QString &event, const Json &args) {
    const Json &payload = payloadOf(args);
    // Positions in events decide the reader: 0 lock, 1 unlock, 2 created, 3 closed. Reordering
    // that list without changing these tests would send payloads to the wrong reader.
    if (event == events[0]) return readLock(payload);
    if (event == events[1]) return readUnlock(payload);
    if (event == events[2]) return readCreated(payload);
    if (event == events[3]) return readClosed(payload);
    return nullptr;
}

void MesaSocketIoEventRegister::registerOn(SocketIoClient &socket) {
    // Old handlers go first; otherwise a second registration would raise each event twice.
    dispose(socket);
    LogService::i(kRegisterTag + QStringLiteral(" Registrando listeners de domínio (idempotente)"));
    for (const QString &event : events) socket.on(event, handlerOf(event));
}

void MesaSocketIoEventRegister::dispose(SocketIoClient &socket) {
    // Removal is by name alone, so handlers attached elsewhere to these four events on the same
    // socket go too.
    for (const QString &event : events) socket.off(event);
}

} // namespace pdv
