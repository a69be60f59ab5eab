/*
 * Reads and writes the closing summary of an operation. Each value is required, so a summary that
 * is present but incomplete throws instead of being half filled. The difference is copied as
 * received and never recomputed from valorFornecido.
 */
#include "core/caixa/domain/vos/operacao_caixa/resumo_fechamento.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

ResumoFechamento ResumoFechamento::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "ResumoFechamento");
    ResumoFechamento out;
    out.valorFornecido = r.real("valorFornecido");
    out.diferencaValorFornecidoEValorCaixa = r.real("diferencaValorFornecidoEValorCaixa");
    out.fechadoPorId = r.text("fechadoPorId");
    // A duration sent with a fraction is cut toward zero: 3600.7 becomes 3600, and toJson writes
    // that whole number.
    out.tempoOperacaoInSeconds = r.integer("tempoOperacaoInSeconds");
    out.responsavelFechamento = r.text("responsavelFechamento");
    const CaixaInstante fechamento = r.instante("dataFechamento");
    out.dataFechamento = fechamento.momento;
    out.dataFechamentoMicros = fechamento.micros;
    return out;
}

Json ResumoFechamento::toJson() const {
    Json out = Json::object();
    out["valorFornecido"] = valorFornecido;
    out["diferencaValorFornecidoEValorCaixa"] = diferencaValorFornecidoEValorCaixa;
    out["fechadoPorId"] = fechadoPorId;
    out["tempoOperacaoInSeconds"] = tempoOperacaoInSeconds;
    out["responsavelFechamento"] = responsavelFechamento;
    // Joins the moment and its microseconds, which fromJson had split, into one text.
    out["dataFechamento"] = formatCaixaInstante(dataFechamento, dataFechamentoMicros);
    return out;
}

} // namespace pdv
