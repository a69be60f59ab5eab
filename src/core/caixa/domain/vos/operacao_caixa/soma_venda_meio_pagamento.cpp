/*
 * Reads and writes what one payment means took, as a flat JSON object of three texts and one
 * amount, and serves ResumoPagamentos in both directions. A key renamed in fromJson must be
 * renamed in toJson too, or a written record can't be read back.
 */
#include "core/caixa/domain/vos/operacao_caixa/soma_venda_meio_pagamento.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

SomaVendaMeioPagamento SomaVendaMeioPagamento::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "SomaVendaMeioPagamento");
    SomaVendaMeioPagamento out;
    out.nomeMeioPagamento = r.text("nomeMeioPagamento");
    out.nomeFormaPagamentoFiscal = r.text("nomeFormaPagamentoFiscal");
    out.meioPagamentoId = r.text("meioPagamentoId");
    out.valorContabilizado = r.real("valorContabilizado");
    return out;
}

Json SomaVendaMeioPagamento::toJson() const {
    Json out = Json::object();
    out["nomeMeioPagamento"] = nomeMeioPagamento;
    out["nomeFormaPagamentoFiscal"] = nomeFormaPagamentoFiscal;
    out["meioPagamentoId"] = meioPagamentoId;
    out["valorContabilizado"] = valorContabilizado;
    return out;
}

} // namespace pdv
