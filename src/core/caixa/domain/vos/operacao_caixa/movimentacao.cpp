/*
 * Builds withdrawals and reinforcements with one shared reader function, since both have the same
 * keys. The two public functions differ only in the TipoMovimentacao they pass in.
 */
#include "core/caixa/domain/vos/operacao_caixa/movimentacao.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

Movimentacao movimentacaoFrom(const Json &json, TipoMovimentacao tipo) {
    // Both kinds report errors under the name "Movimentacao", so the text does not tell which kind
    // was being read.
    const CaixaJsonReader r(json, "Movimentacao");
    Movimentacao out;
    out.tipo = tipo;
    out.valor = r.real("valor");
    out.descricao = r.text("descricao");
    out.nomeResponsavel = r.text("nomeResponsavel");
    const CaixaInstante criacao = r.instante("dataCriacao");
    out.dataCriacao = criacao.momento;
    out.dataCriacaoMicros = criacao.micros;
    return out;
}

} // namespace

Movimentacao Movimentacao::fromSangriaJson(const Json &json) { return movimentacaoFrom(json, TipoMovimentacao::sangria); }

Movimentacao Movimentacao::fromSuprimentoJson(const Json &json) {
    return movimentacaoFrom(json, TipoMovimentacao::suprimento);
}

} // namespace pdv
