/*
 * Lists the fields of a payment means and of its nested fiscal form, builds both from serializable
 * maps, and turns form codes into display names. No code here fills nomeFormatado from that
 * lookup.
 */
#include "backend/schema/structs/meio_pagamento_structs.h"

namespace pdv {

void FormaPagamentoFiscalStruct::describe(FieldTable &t) {
    t.add("nome", m_f.nome);
    t.add("nomeFormatado", m_f.nomeFormatado);
    t.add("codigoFiscal", m_f.codigoFiscal);
}

FormaPagamentoFiscalStruct FormaPagamentoFiscalStruct::fromSerializableMap(const Json &map) {
    FormaPagamentoFiscalStruct out;
    out.readSerializableMap(map);
    return out;
}

void MeioPagamentoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("tefAtivo", m_f.tefAtivo);
    t.add("isParcelavel", m_f.isParcelavel);
    // This default must match the one in the tipoParcelamento() getter, since equality and the
    // hash are defined over getter values: a null field equals a stored "jurosCliente".
    t.add("tipoParcelamento", m_f.tipoParcelamento, "jurosCliente");
    t.add("formaPagamentoFiscal", m_f.formaPagamentoFiscal);
}

MeioPagamentoEntityStruct MeioPagamentoEntityStruct::fromSerializableMap(const Json &map) {
    MeioPagamentoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

QString FormaPagamentoFiscalStruct::nomeFormatadoDe(const QString &nome) {
    static const struct {
        const char *codigo;
        const char *nome;
    } nomes[] = {
        {"cartao_credito", "Cartão de Crédito"}, {"cartao_debito", "Cartão de Débito"},
        {"pix", "PIX"},                           {"dinheiro", "Dinheiro"},
        {"vale_alimentacao", "Vale Alimentação"}, {"vale_refeicao", "Vale Refeição"},
        {"vale_presente", "Vale Presente"},       {"vale_combustivel", "Vale Combustível"},
    };
    for (const auto &n : nomes) {
        // Exact, case-sensitive match on ASCII codes; some names hold accents, hence fromUtf8.
        // "pix" gives "PIX", while "Pix" matches no row and comes back unchanged.
        if (nome == QLatin1String(n.codigo)) return QString::fromUtf8(n.nome);
    }
    return nome;
}

} // namespace pdv
