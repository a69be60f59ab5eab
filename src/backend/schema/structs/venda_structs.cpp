/*
 * Gives the sale, table and lock records their key names and builds them from JSON maps. Each
 * describe override pairs a key with one optional field, and each fromSerializableMap starts from
 * a record with no field set and hands the map to the inherited readSerializableMap. The sale also
 * gets three filtered lists, which pass its stored items, fees and payments to the rule classes
 * and return new vectors, leaving the record itself unchanged.
 */
#include "backend/schema/structs/venda_structs.h"

#include "backend/schema/rules/validity_rules.h"

namespace pdv {

// Checked at compile time only: the build stops here if the fee record ceases to satisfy
// TaxaLancadaBase.
static_assert(TaxaLancadaBase<TaxaLancadaEntityStruct>);

void MesaInfoStruct::describe(FieldTable &t) {
    t.add("numeroMesa", m_f.numeroMesa);
    t.add("status", m_f.status);
}

MesaInfoStruct MesaInfoStruct::fromSerializableMap(const Json &map) {
    MesaInfoStruct out;
    out.readSerializableMap(map);
    return out;
}

void LockRegisterStruct::describe(FieldTable &t) {
    t.add("usuarioId", m_f.usuarioId);
    t.add("usuarioNome", m_f.usuarioNome);
    t.add("terminalId", m_f.terminalId);
    t.add("codigoTerminal", m_f.codigoTerminal);
    t.add("nomeTerminal", m_f.nomeTerminal);
    t.add("dataBloqueio", m_f.dataBloqueio);
}

LockRegisterStruct LockRegisterStruct::fromSerializableMap(const Json &map) {
    LockRegisterStruct out;
    out.readSerializableMap(map);
    return out;
}

// The keys match the members of Fields one for one and in the same order. A member added to Fields
// without a line here stays unknown to the table, and the compiler does not report it.
void VendaEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("tipoVenda", m_f.tipoVenda);
    t.add("numeroVenda", m_f.numeroVenda);
    t.add("produtosLancados", m_f.produtosLancados);
    t.add("taxasLancadas", m_f.taxasLancadas);
    t.add("valorTotalString", m_f.valorTotalString);
    t.add("ultimoResponsavel", m_f.ultimoResponsavel);
    t.add("cliente", m_f.cliente);
    t.add("documentoCpfCnpj", m_f.documentoCpfCnpj);
    t.add("resumoFiscal", m_f.resumoFiscal);
    t.add("feedbackEmissaoFiscal", m_f.feedbackEmissaoFiscal);
    t.add("abertoPor", m_f.abertoPor);
    t.add("identificacao", m_f.identificacao);
    t.add("valorFinal", m_f.valorFinal);
    t.add("totalNaoPago", m_f.totalNaoPago);
    t.add("canceladoPor", m_f.canceladoPor);
    t.add("motivoCancelamento", m_f.motivoCancelamento);
    t.add("totalDesconto", m_f.totalDesconto);
    t.add("totalDescontoVenda", m_f.totalDescontoVenda);
    t.add("codigoVenda", m_f.codigoVenda);
    t.add("senha", m_f.senha);
    t.add("totalAcrescimo", m_f.totalAcrescimo);
    t.add("totalAcrescimoVenda", m_f.totalAcrescimoVenda);
    t.add("totalTaxas", m_f.totalTaxas);
    t.add("totalTaxasPercentuais", m_f.totalTaxasPercentuais);
    t.add("totalTaxasFixas", m_f.totalTaxasFixas);
    t.add("totalPago", m_f.totalPago);
    t.add("somaProdutosRemovidos", m_f.somaProdutosRemovidos);
    t.add("somaProdutosLancados", m_f.somaProdutosLancados);
    t.add("pagamentos", m_f.pagamentos);
    t.add("troco", m_f.troco);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataUltimaModificacao", m_f.dataUltimaModificacao);
    t.add("dataUltimoProdutoLancado", m_f.dataUltimoProdutoLancado);
    t.add("dataFinalizacao", m_f.dataFinalizacao);
    t.add("dataCancelamento", m_f.dataCancelamento);
    t.add("firstSyncedAt", m_f.firstSyncedAt);
    t.add("finalizacaoSyncedAt", m_f.finalizacaoSyncedAt);
    t.add("mesaInfo", m_f.mesaInfo);
    t.add("vendaCompartilhada", m_f.vendaCompartilhada);
    // Only these two entries pass NoDefault. They are also the single-record fields whose getters
    // hand back the optional itself instead of an empty record.
    t.add("descontoVenda", m_f.descontoVenda, FieldTable::Option::NoDefault);
    t.add("acrescimoVenda", m_f.acrescimoVenda, FieldTable::Option::NoDefault);
}

VendaEntityStruct VendaEntityStruct::fromSerializableMap(const Json &map) {
    VendaEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

// An absent list reaches the filter as an empty one, because produtosLancados() supplies an empty
// list for it.
std::vector<ProdutoLancadoEntityStruct> VendaEntityStruct::produtosLancadosValidos() const {
    return ProdutosLancadosRules::getValidos(produtosLancados());
}

std::vector<TaxaLancadaEntityStruct> VendaEntityStruct::taxasLancadasValidas() const {
    return TaxasLancadasRules::getValidos(taxasLancadas());
}

std::vector<PagamentoEntityStruct> VendaEntityStruct::pagamentosValidos() const {
    return PagamentoRules::getValidos(pagamentos());
}

} // namespace pdv
