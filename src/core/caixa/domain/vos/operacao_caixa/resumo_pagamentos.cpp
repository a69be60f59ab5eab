/*
 * Converts a payment summary to and from the back office's JSON, leaving each entry of
 * "meiosPagamento" to SomaVendaMeioPagamento.
 */
#include "core/caixa/domain/vos/operacao_caixa/resumo_pagamentos.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

ResumoPagamentos ResumoPagamentos::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "ResumoPagamentos");
    ResumoPagamentos out;
    // The totals are taken as sent: none is recomputed from the list or from another total.
    out.totalDinheiro = r.real("totalDinheiro");
    out.total = r.real("total");
    out.totalTroco = r.real("totalTroco");
    out.totalLiquido = r.real("totalLiquido");
    out.meiosPagamento = r.list(r.array("meiosPagamento"), "meiosPagamento", &SomaVendaMeioPagamento::fromJson);
    return out;
}

Json ResumoPagamentos::toJson() const {
    Json out = Json::object();
    out["totalDinheiro"] = totalDinheiro;
    out["totalLiquido"] = totalLiquido;
    out["total"] = total;
    out["totalTroco"] = totalTroco;
    // Starting from an array makes an operation without payments write [] instead of null.
    Json meios = Json::array();
    for (const SomaVendaMeioPagamento &meio : meiosPagamento) meios.push_back(meio.toJson());
    out["meiosPagamento"] = std::move(meios);
    return out;
}

} // namespace pdv
