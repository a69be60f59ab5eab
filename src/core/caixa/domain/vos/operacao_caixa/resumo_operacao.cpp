/*
 * Reads and writes the sales totals of an operation under the same nine keys. Each key is required
 * and the first that is missing or no number throws CaixaTypeError, so a result never mixes
 * received totals with the zeros of the defaults. The figures are not checked against one another.
 */
#include "core/caixa/domain/vos/operacao_caixa/resumo_operacao.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

ResumoOperacao ResumoOperacao::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "ResumoOperacao");
    ResumoOperacao out;
    out.totalProdutoBruto = r.real("totalProdutoBruto");
    out.totalLiquido = r.real("totalLiquido");
    out.totalDescontoProdutos = r.real("totalDescontoProdutos");
    out.totalAcrescimoProdutos = r.real("totalAcrescimoProdutos");
    out.totalComplementoAumenta = r.real("totalComplementoAumenta");
    out.totalComplementoDiminui = r.real("totalComplementoDiminui");
    // Counts go through integer(), amounts through real(): a count sent as 12.0 is stored as 12
    // and written back as an integer.
    out.countVendasEfetivadas = r.integer("countVendasEfetivadas");
    out.countVendasCanceladas = r.integer("countVendasCanceladas");
    out.countProdutosVendidos = r.integer("countProdutosVendidos");
    return out;
}

Json ResumoOperacao::toJson() const {
    Json out = Json::object();
    out["totalProdutoBruto"] = totalProdutoBruto;
    out["totalLiquido"] = totalLiquido;
    out["totalDescontoProdutos"] = totalDescontoProdutos;
    out["totalAcrescimoProdutos"] = totalAcrescimoProdutos;
    out["totalComplementoAumenta"] = totalComplementoAumenta;
    out["totalComplementoDiminui"] = totalComplementoDiminui;
    out["countVendasEfetivadas"] = countVendasEfetivadas;
    out["countVendasCanceladas"] = countVendasCanceladas;
    out["countProdutosVendidos"] = countProdutosVendidos;
    return out;
}

} // namespace pdv
