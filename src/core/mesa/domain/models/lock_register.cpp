/*
 * Carries a table lock between its three forms: the record itself, the server's JSON and the
 * screen's struct. The record is first made by create with a UTC time; toStruct shifts that time
 * to local, while toJson writes it as text.
 */
#include "core/mesa/domain/models/lock_register.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/mesa/domain/models/json_object_reader.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "database/local_db/schema/empresa.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/date_format.h"
#include "shared/helpers/json.h"

namespace pdv {

LockRegister LockRegister::create(const Clock &clock, const UsuarioPdvEntity &usuario, const TerminalData &terminal) {
    // Filled by position, and the first five fields are all QString, so a swapped pair would still
    // compile; keep the declaration order.
    return LockRegister{usuario.id, usuario.nome, terminal.id, terminal.codigoInterno, terminal.nome,
                        clock.now().toUTC()};
}

Json LockRegister::toJson() const {
    Json json = Json::object();
    json["usuarioId"] = usuarioId;
    json["usuarioNome"] = usuarioNome;
    json["terminalId"] = terminalId;
    json["codigoTerminal"] = codigoTerminal;
    json["nomeTerminal"] = nomeTerminal;
    // When the formatter gives nothing, the key is written as empty text rather than null, so it
    // stays a string.
    json["dataBloqueio"] = formatDateToPersist(dataBloqueio).value_or(QString());
    return json;
}

LockRegister LockRegister::fromJson(const Json &json) {
    const JsonObjectReader r(json, QStringLiteral("LockRegister"));
    // Braced values are evaluated left to right, so with several bad keys the error names the
    // first in field order.
    return LockRegister{r.text("usuarioId"),      r.text("usuarioNome"),  r.text("terminalId"),
                        r.text("codigoTerminal"), r.text("nomeTerminal"), r.date("dataBloqueio")};
}

LockRegisterStruct LockRegister::toStruct() const {
    return LockRegisterStruct({.usuarioId = usuarioId,
                               .usuarioNome = usuarioNome,
                               .terminalId = terminalId,
                               .codigoTerminal = codigoTerminal,
                               .nomeTerminal = nomeTerminal,
                               .dataBloqueio = dataBloqueio.toLocalTime()});
}

LockRegister LockRegister::fromStruct(const LockRegisterStruct &data) {
    // Must come before the dereference below, since the struct's date is optional.
    if (!data.dataBloqueio()) {
        throw ValidationDomainError(QStringLiteral("Data de bloqueio não encontrado em LockRegister.fromStruct"));
    }
    // The date is taken as the struct holds it, with no shift back to UTC; QDateTime equality
    // compares the moment, not the zone.
    return LockRegister{data.usuarioId(),      data.usuarioNome(),  data.terminalId(),
                        data.codigoTerminal(), data.nomeTerminal(), *data.dataBloqueio()};
}

} // namespace pdv
