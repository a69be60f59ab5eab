/*
 * Converts the summary of an open table between the server's JSON and the screen's struct. Reading
 * JSON goes through JsonObjectReader, so one bad member throws and no partial summary is returned.
 * The lock record is handled apart from the bloqueada flag: JSON reading takes them independently,
 * while reading a struct lets the flag decide.
 */
#include "core/mesa/domain/models/mesa_resumida_response.h"

#include "backend/schema/structs/mesa_resumida_struct.h"
#include "core/mesa/domain/models/json_object_reader.h"
#include "shared/errors/errors.h"
#include "shared/helpers/date_format.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

// Unwraps a struct's optional date; the key serves only to name the field in the error.
QDateTime requiredDate(const std::optional<QDateTime> &value, const char *key) {
    if (!value) throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: ") + QString::fromLatin1(key));
    return *value;
}

} // namespace

MesaResumidaResponse MesaResumidaResponse::fromJson(const Json &json) {
    const JsonObjectReader r(json, QStringLiteral("MesaResumidaResponse"));
    MesaResumidaResponse m;
    m.id = r.text("id");
    m.numeroMesa = r.text("numeroMesa");
    m.bloqueada = r.boolean("bloqueada");
    m.status = r.text("status");
    m.abertoPorNome = r.text("abertoPorNome");
    m.ultimoUsuarioNome = r.text("ultimoUsuarioNome");
    m.identificacao = r.optionalText("identificacao");
    m.clienteNome = r.optionalText("clienteNome");
    m.documentoCpfCnpj = r.optionalText("documentoCpfCnpj");
    m.dataCriacao = r.date("dataCriacao");
    m.dataUltimaModificacao = r.date("dataUltimaModificacao");
    m.dataUltimoProdutoLancado = r.date("dataUltimoProdutoLancado");
    // Looked up with find because the lock is optional. A present value must be an object, checked
    // here so that the error names "bloqueioInfo" in this record; errors inside it are reported
    // under LockRegister.
    if (const Json *lock = r.find("bloqueioInfo"); lock && !lock->is_null()) {
        if (!lock->is_object()) r.wrongType("bloqueioInfo", "objeto");
        m.bloqueioInfo = LockRegister::fromJson(*lock);
    }
    return m;
}

// Order is kept, and one malformed table makes the whole list fail, as fromJson's exception isn't
// caught. An empty array gives an empty list.
std::vector<MesaResumidaResponse> MesaResumidaResponse::listFromJson(const Json &json) {
    if (!json.is_array()) throw ValueNotSupported(QStringLiteral("Resumo das mesas não é uma lista"));
    std::vector<MesaResumidaResponse> mesas;
    mesas.reserve(json.size());
    for (const Json &item : json) mesas.push_back(fromJson(item));
    return mesas;
}

// As bloqueioInfo isn't written, reading this JSON back gives no lock record even when bloqueada
// is true.
Json MesaResumidaResponse::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["numeroMesa"] = numeroMesa;
    json["status"] = status;
    json["bloqueada"] = bloqueada;
    json["abertoPorNome"] = abertoPorNome;
    json["ultimoUsuarioNome"] = ultimoUsuarioNome;
    json["identificacao"] = jsonTextOrNull(identificacao);
    json["clienteNome"] = jsonTextOrNull(clienteNome);
    json["documentoCpfCnpj"] = jsonTextOrNull(documentoCpfCnpj);
    json["dataCriacao"] = jsonTextOrNull(formatDateToPersist(dataCriacao));
    json["dataUltimaModificacao"] = jsonTextOrNull(formatDateToPersist(dataUltimaModificacao));
    json["dataUltimoProdutoLancado"] = jsonTextOrNull(formatDateToPersist(dataUltimoProdutoLancado));
    return json;
}

MesaResumidaStruct MesaResumidaResponse::toStruct() const {
    MesaResumidaStruct::Fields f;
    f.id = id;
    f.numeroMesa = numeroMesa;
    f.status = status;
    f.abertoPorNome = abertoPorNome;
    f.ultimoUsuarioNome = ultimoUsuarioNome;
    f.identificacao = identificacao;
    f.clienteNome = clienteNome;
    f.documentoCpfCnpj = documentoCpfCnpj;
    // Local time is for display only; the moment is unchanged, so a summary read back by
    // fromStruct still has equal dates.
    f.dataCriacao = dataCriacao.toLocalTime();
    f.dataUltimaModificacao = dataUltimaModificacao.toLocalTime();
    f.dataUltimoProdutoLancado = dataUltimoProdutoLancado.toLocalTime();
    f.bloqueada = bloqueada;
    // Depends on the record being there, not on bloqueada; without one the struct's field keeps
    // its default.
    if (bloqueioInfo) f.bloqueioInfo = bloqueioInfo->toStruct();
    return MesaResumidaStruct(std::move(f));
}

MesaResumidaResponse MesaResumidaResponse::fromStruct(const MesaResumidaStruct &data) {
    MesaResumidaResponse m;
    m.id = data.id();
    m.numeroMesa = data.numeroMesa();
    m.status = data.status();
    m.abertoPorNome = data.abertoPorNome();
    m.ultimoUsuarioNome = data.ultimoUsuarioNome();
    m.identificacao = data.identificacao();
    m.clienteNome = data.clienteNome();
    m.documentoCpfCnpj = data.documentoCpfCnpj();
    // The three dates are checked in this order, so with several missing the error names the
    // first.
    m.dataCriacao = requiredDate(data.dataCriacao(), "dataCriacao");
    m.dataUltimaModificacao = requiredDate(data.dataUltimaModificacao(), "dataUltimaModificacao");
    m.dataUltimoProdutoLancado = requiredDate(data.dataUltimoProdutoLancado(), "dataUltimoProdutoLancado");
    m.bloqueada = data.bloqueada();
    // A lock record left in the struct of an unlocked table is ignored, and its date isn't
    // required.
    if (m.bloqueada) m.bloqueioInfo = LockRegister::fromStruct(data.bloqueioInfo());
    return m;
}

// Changing the flag alone leaves the lock record as it was: copyWith(false) on a locked table
// still carries the old holder. To drop it, pass an Optional that is present but holds nothing.
MesaResumidaResponse MesaResumidaResponse::copyWith(bool novoBloqueada,
                                                    std::optional<Optional<LockRegister>> novoBloqueioInfo) const {
    MesaResumidaResponse copia = *this;
    copia.bloqueada = novoBloqueada;
    copia.bloqueioInfo = orElse(novoBloqueioInfo, bloqueioInfo);
    return copia;
}

} // namespace pdv
