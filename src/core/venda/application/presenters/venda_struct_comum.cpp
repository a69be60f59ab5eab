/*
 * Turns a sale into the record that the screens read, as far as both kinds of sale fill it alike.
 * The sale computes the totals itself; this code converts them to doubles, turns dates into local
 * time and has each line, fee and payment give its own struct. Optional parts are set when the
 * sale has them and otherwise stay unset. The result is a Fields value and not a finished struct,
 * so that the caller can still add keys.
 */
#include "core/venda/application/presenters/venda_struct_comum.h"

#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/venda/application/mappers/venda_comportamento_mapper.h"
#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {
namespace {

// Keeps an absent date absent, so that a sale still open does not show a finishing or cancelling
// moment.
std::optional<QDateTime> localOuNada(const std::optional<QDateTime> &moment) {
    if (!moment) return std::nullopt;
    return moment->toLocalTime();
}

} // namespace

VendaEntityStruct::Fields vendaStructComum(const VendaDomain &venda) {
    // Taken once and passed to each fee, so that the calculated values in the record all rest on
    // the same taxable sum.
    const SaleValue base = venda.somaProdutosTaxaveis();
    // valorTotalString and valorFinal both come from this one amount, so the text and the number
    // can't disagree.
    const SaleValue aPagar = venda.valorFinalVenda();

    VendaEntityStruct::Fields f;
    f.id = venda.id();
    f.numeroVenda = venda.numeroVenda();
    std::vector<ProdutoLancadoEntityStruct> produtos;
    produtos.reserve(venda.produtosLancados().size());
    // Lines are copied as produtosLancados gives them, in order and without the filter of
    // produtosLancadosValidos.
    for (const ProdutoLancadoEntity &p : venda.produtosLancados()) produtos.push_back(p.toStruct());
    f.produtosLancados = std::move(produtos);
    std::vector<TaxaLancadaEntityStruct> taxas;
    taxas.reserve(venda.taxasLancadas().size());
    for (const TaxaLancadaEntity &t : venda.taxasLancadas()) taxas.push_back(TaxaLancadaMapper::toStruct(t, base));
    f.taxasLancadas = std::move(taxas);
    f.valorTotalString = aPagar.toFormattedString();
    f.ultimoResponsavel = venda.ultimoResponsavel().toStruct();
    if (venda.cliente()) f.cliente = venda.cliente()->toStruct();
    if (venda.documentoCpfCnpj()) f.documentoCpfCnpj = venda.documentoCpfCnpj()->formatted();
    if (venda.resumoFiscal()) f.resumoFiscal = venda.resumoFiscal()->toStruct();
    if (venda.feedbackEmissaoFiscal()) {
        f.feedbackEmissaoFiscal = VendaComportamentoMapper::feedbackToStruct(*venda.feedbackEmissaoFiscal());
    }
    f.abertoPor = venda.abertoPor().toStruct();
    f.identificacao = venda.identificacao();
    f.valorFinal = aPagar.toDouble();
    f.totalNaoPago = venda.totalNaoPago().toDouble();
    if (venda.canceladoPor()) f.canceladoPor = venda.canceladoPor()->toStruct();
    f.motivoCancelamento = venda.motivoCancelamento();
    f.totalDesconto = venda.totalDesconto().toDouble();
    f.totalDescontoVenda = venda.totalDescontoVenda().toDouble();
    f.codigoVenda = venda.codigoVenda();
    f.totalAcrescimo = venda.totalAcrescimo().toDouble();
    f.totalAcrescimoVenda = venda.totalAcrescimoVenda().toDouble();
    f.totalTaxas = venda.totalTaxas().toDouble();
    f.totalTaxasPercentuais = venda.totalTaxasPercentuais().toDouble();
    f.totalTaxasFixas = venda.totalTaxasFixas().toDouble();
    f.totalPago = venda.totalPago().toDouble();
    f.somaProdutosRemovidos = venda.somaProdutosRemovidos().toDouble();
    f.somaProdutosLancados = venda.somaProdutosLancados().toDouble();
    std::vector<PagamentoEntityStruct> pagamentos;
    pagamentos.reserve(venda.pagamentos().size());
    for (const PagamentoEntity &p : venda.pagamentos()) pagamentos.push_back(p.toStruct());
    f.pagamentos = std::move(pagamentos);
    f.troco = venda.troco().toDouble();
    // toLocalTime keeps the instant and changes only how it is expressed: 15:00 UTC reads as 12:00
    // on a terminal at UTC-3. The writer that stores the sale goes back to UTC.
    f.dataCriacao = venda.dataCriacao().toLocalTime();
    f.dataUltimaModificacao = venda.dataUltimaModificacao().toLocalTime();
    f.dataUltimoProdutoLancado = venda.dataUltimoProdutoLancado().toLocalTime();
    f.dataFinalizacao = localOuNada(venda.dataFinalizacao());
    f.dataCancelamento = localOuNada(venda.dataCancelamento());
    f.firstSyncedAt = localOuNada(venda.firstSyncedAt());
    f.finalizacaoSyncedAt = localOuNada(venda.finalizacaoSyncedAt());
    // The struct holds the discount's type and value, from which
    // VendaComportamentoMapper::fromStruct rebuilds it; the totals above are not read back.
    if (venda.descontoVenda()) f.descontoVenda = venda.descontoVenda()->toStruct();
    if (venda.acrescimoVenda()) f.acrescimoVenda = venda.acrescimoVenda()->toStruct();
    return f;
}

} // namespace pdv
