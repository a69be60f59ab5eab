// The table-sharing server's table summaries and locks, as its list answer and its socket events carry
// them: each reads or is refused with one of our errors. What reads writes a JSON form (a summary's leaves
// the lock record out) that reads back as the same summary or lock.
#include "backend/schema/structs/mesa_resumida_struct.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/mesa/domain/models/lock_register.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "core/mesa/infra/http/compartilhador_http.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    pdv::HttpResponse response;
    response.statusCode = 200;
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    pdv::Json json;
    try {
        json = pdv::CompartilhadorHttp::bodyJson(response);
    } catch (const pdv::PdvError &) {
        return 0;
    }
    try {
        for (pdv::MesaResumidaResponse mesa : pdv::MesaResumidaResponse::listFromJson(json)) {
            (void)mesa.toStruct();
            mesa.bloqueioInfo.reset();
            if (pdv::MesaResumidaResponse::fromJson(mesa.toJson()) != mesa) std::abort();
        }
    } catch (const pdv::PdvError &) {
    }
    try {
        const pdv::LockRegister lock = pdv::LockRegister::fromJson(json);
        if (pdv::LockRegister::fromJson(lock.toJson()) != lock) std::abort();
    } catch (const pdv::PdvError &) {
    }
    // A socket event's arguments: the payload as its first argument, as the server sends it.
    const pdv::Json args = pdv::Json::array({json});
    for (const QString &event : pdv::MesaSocketIoEventRegister::events) {
        try {
            (void)pdv::MesaSocketIoEventRegister::readEvent(event, args);
        } catch (const pdv::PdvError &) {
        }
    }
    return 0;
}
