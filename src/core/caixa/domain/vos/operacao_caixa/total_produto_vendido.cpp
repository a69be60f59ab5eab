/*
 * Reads and writes one sold product as a flat JSON object. Its two numbers travel independently:
 * valorLiquidoFinal is neither multiplied nor divided by quantidade here, in either direction.
 */
#include "core/caixa/domain/vos/operacao_caixa/total_produto_vendido.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

TotalProdutoVendido TotalProdutoVendido::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "TotalProdutoVendido");
    TotalProdutoVendido out;
    out.nome = r.text("nome");
    out.valorLiquidoFinal = r.real("valorLiquidoFinal");
    out.quantidade = r.real("quantidade");
    return out;
}

Json TotalProdutoVendido::toJson() const {
    Json out = Json::object();
    out["nome"] = nome;
    out["valorLiquidoFinal"] = valorLiquidoFinal;
    out["quantidade"] = quantidade;
    return out;
}

} // namespace pdv
