/*
 * Writes a table summary as a JSON object for sending.
 */
#include "core/mesa/domain/models/mesa_resumida_request.h"

#include "core/mesa/domain/models/json_object_reader.h"
#include "shared/helpers/date_format.h"
#include "shared/helpers/json.h"

namespace pdv {

Json MesaResumidaRequest::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["numeroMesa"] = numeroMesa;
    json["status"] = status;
    json["abertoPorNome"] = abertoPorNome;
    json["ultimoUsuarioNome"] = ultimoUsuarioNome;
    // Optional values keep their key and carry null, so the object has the same keys whatever is
    // filled in.
    json["identificacao"] = jsonTextOrNull(identificacao);
    json["clienteNome"] = jsonTextOrNull(clienteNome);
    json["documentoCpfCnpj"] = jsonTextOrNull(documentoCpfCnpj);
    // A date for which the formatter gives nothing becomes null here, unlike in
    // LockRegister::toJson, which writes empty text.
    json["dataCriacao"] = jsonTextOrNull(formatDateToPersist(dataCriacao));
    json["dataUltimaModificacao"] = jsonTextOrNull(formatDateToPersist(dataUltimaModificacao));
    json["dataUltimoProdutoLancado"] = jsonTextOrNull(formatDateToPersist(dataUltimoProdutoLancado));
    return json;
}

} // namespace pdv
