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
    static const Json none;
    return args.is_array() && !args.empty() ? args.front() : none;
}

void readLock(const Json &payload) {
    const JsonObjectReader reader(payload, QStringLiteral("MESA_LOCK"));
    const QString mesaId = reader.text("mesaId");
    LogService::i(kRegisterTag + QStringLiteral(" Received MESA_LOCK event for mesaId ") + mesaId);
    const Json *lock = reader.find("bloqueioInfo");
    if (!lock) reader.missing("bloqueioInfo");
    AppEventBus::emit(MesaLocked(mesaId, LockRegister::fromJson(*lock)));
}

void readUnlock(const Json &payload) {
    const QString mesaId = JsonObjectReader(payload, QStringLiteral("MESA_UNLOCK")).text("mesaId");
    LogService::i(kRegisterTag + QStringLiteral(" Received MESA_UNLOCK event for mesaId ") + mesaId);
    AppEventBus::emit(MesaUnlocked(mesaId));
}

void readCreated(const Json &payload) {
    MesaResumidaResponse mesa = MesaResumidaResponse::fromJson(payload);
    LogService::i(kRegisterTag + QStringLiteral(" Mesa ") + mesa.numeroMesa + QStringLiteral(" CREATED"));
    AppEventBus::emit(MesaCreated(std::move(mesa)));
}

void readClosed(const Json &payload) {
    const QString mesaId = JsonObjectReader(payload, QStringLiteral("MESA_CLOSED")).text("mesaId");
    LogService::i(kRegisterTag + QStringLiteral(" evento MESA_CLOSED recebido para mesaId ") + mesaId);
    AppEventBus::emit(MesaClosed(mesaId));
}

// Reads and raises one event; whatever is wrong with the payload stays here, logged.
SocketIoClient::Handler handlerOf(const QString &event, void (*read)(const Json &payload)) {
    return [event, read](const Json &args) {
        const QString prefix = kRegisterTag + QStringLiteral(" Erro ao parsear informações do evento ") + event + QStringLiteral(": ");
        try {
            read(payloadOf(args));
        } catch (const std::exception &error) {
            LogService::e(prefix, error);
        } catch (...) {
            LogService::e(prefix + QStringLiteral("falha desconhecida"));
        }
    };
}

} // namespace

void MesaSocketIoEventRegister::registerOn(SocketIoClient &socket) {
    dispose(socket);
    LogService::i(kRegisterTag + QStringLiteral(" Registrando listeners de domínio (idempotente)"));
    socket.on(events[0], handlerOf(events[0], readLock));
    socket.on(events[1], handlerOf(events[1], readUnlock));
    socket.on(events[2], handlerOf(events[2], readCreated));
    socket.on(events[3], handlerOf(events[3], readClosed));
}

void MesaSocketIoEventRegister::dispose(SocketIoClient &socket) {
    for (const QString &event : events) socket.off(event);
}

} // namespace pdv
