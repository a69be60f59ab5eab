/*
 * Converts a whole cash operation from JSON and back. fromJson reads the plain fields itself and
 * hands each nested object to the fromJson of its own type, so an exception from any of them
 * abandons the entire operation. toJson mirrors it under the same keys, and the two must be
 * changed together for a written operation to be readable again.
 */
#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

OperacaoCaixa OperacaoCaixa::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "OperacaoCaixa");
    OperacaoCaixa out;
    out.status = getStatusOperacaoFromString(r.text("status"));
    // The only plain field that may be missing or null.
    out.id = r.optionalText("id");
    out.empresaId = r.text("empresaId");
    out.abertoPorId = r.text("abertoPorId");
    out.terminalId = r.text("terminalId");
    const CaixaInstante abertura = r.instante("dataAbertura");
    out.dataAbertura = abertura.momento;
    out.dataAberturaMicros = abertura.micros;
    out.nomeEmpresa = r.text("nomeEmpresa");
    out.codigoTerminal = r.text("codigoTerminal");
    // Left empty when the key is missing or null; CanPrintEncerramento::validate later refuses
    // such an operation.
    if (const Json *fechamento = r.optionalObject("resumoFechamento")) {
        out.resumoFechamento = ResumoFechamento::fromJson(*fechamento);
    }
    out.resumoOperacao = ResumoOperacao::fromJson(r.object("resumoOperacao"));
    out.resumoCaixa = ResumoCaixa::fromJson(r.object("resumoCaixa"));
    out.resumoPagamentos = ResumoPagamentos::fromJson(r.object("resumoPagamentos"));
    // A null pointer means no list was sent and keeps the optional empty, while "[]" gives an
    // optional holding an empty vector.
    if (const Json *produtos = r.optionalArray("totalProdutosVendidos")) {
        out.totalProdutosVendidos = r.list(*produtos, "totalProdutosVendidos", &TotalProdutoVendido::fromJson);
    }
    if (const Json *adicionais = r.optionalArray("totalAdicionaisVendidos")) {
        out.totalAdicionaisVendidos = r.list(*adicionais, "totalAdicionaisVendidos", &TotalComplementoVendido::fromJson);
    }
    return out;
}

Json OperacaoCaixa::toJson() const {
    Json out = Json::object();
    out["id"] = caixaTextOrNull(id);
    out["status"] = enumName(status);
    out["empresaId"] = empresaId;
    out["abertoPorId"] = abertoPorId;
    out["terminalId"] = terminalId;
    // Both halves are needed: the QDateTime alone would lose whatever lies below the millisecond.
    out["dataAbertura"] = formatCaixaInstante(dataAbertura, dataAberturaMicros);
    out["nomeEmpresa"] = nomeEmpresa;
    out["codigoTerminal"] = codigoTerminal;
    out["resumoFechamento"] = resumoFechamento ? resumoFechamento->toJson() : Json(nullptr);
    out["resumoOperacao"] = resumoOperacao.toJson();
    out["resumoCaixa"] = resumoCaixa.toJson();
    out["resumoPagamentos"] = resumoPagamentos.toJson();
    // Tests the optional, not the vector: an empty list is written as [] and an absent one as
    // null, so fromJson can tell them apart again.
    if (totalProdutosVendidos) {
        Json produtos = Json::array();
        for (const TotalProdutoVendido &produto : *totalProdutosVendidos) produtos.push_back(produto.toJson());
        out["totalProdutosVendidos"] = std::move(produtos);
    } else {
        out["totalProdutosVendidos"] = nullptr;
    }
    if (totalAdicionaisVendidos) {
        Json adicionais = Json::array();
        for (const TotalComplementoVendido &adicional : *totalAdicionaisVendidos) adicionais.push_back(adicional.toJson());
        out["totalAdicionaisVendidos"] = std::move(adicionais);
    } else {
        out["totalAdicionaisVendidos"] = nullptr;
    }
    return out;
}

} // namespace pdv
