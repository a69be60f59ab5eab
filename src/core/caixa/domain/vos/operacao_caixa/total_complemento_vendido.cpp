/*
 * Reads and writes one sold add-on as a flat JSON object; quantidade stays a double both ways, so
 * a fraction such as 0.5 isn't cut to a whole number.
 */
#include "core/caixa/domain/vos/operacao_caixa/total_complemento_vendido.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

TotalComplementoVendido TotalComplementoVendido::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "TotalComplementoVendido");
    TotalComplementoVendido out;
    out.nome = r.text("nome");
    out.quantidade = r.real("quantidade");
    return out;
}

Json TotalComplementoVendido::toJson() const {
    Json out = Json::object();
    out["nome"] = nome;
    out["quantidade"] = quantidade;
    return out;
}

} // namespace pdv
