/*
 * Flattens a sale into the plain values that receipt layouts read. fromVenda() walks the valid
 * lines, payments and fees, turns each into a row through the small factories, and copies the
 * totals the sale computes, changing SaleValue amounts to double only at this last step. The
 * result holds no pointer to the sale, so it can be moved into a print coroutine on its own. The
 * product column width depends on the detailed flag and is set wherever a snapshot is built or
 * copied.
 */
#include "core/print/domain/entities/checkout_printing_entity.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/venda/application/models/produto_lancado_agrupado_dto.h"
#include "core/venda/domain/entities/taxa_lancada_entity.h"
#include "shared/async/clock.h"

namespace pdv {

namespace {

// The price impact code of a complement that does not change the price; it must match the stored
// text exactly.
constexpr QLatin1StringView kCheckoutSemImpacto{"nenhum"};

} // namespace

ComplementoPrintingEntity ComplementoPrintingEntity::fromComplementoLancado(const ComplementoLancadoEntity &complemento) {
    return {complemento.complemento().id, complemento.complemento().nome, complemento.quantidade(),
            complemento.complemento().tipoImpactoPreco};
}

ProdutoCheckoutEntity ProdutoCheckoutEntity::fromProdutoLancado(const ProdutoLancadoEntity &produto) {
    ProdutoCheckoutEntity out;
    out.nome = produto.produto().nome;
    out.quantidade = produto.quantidade();
    out.valorFinal = produto.valorFinal().toDouble();
    out.dataLancamento = produto.dataLancamento();
    // A complement that leaves the price alone is a kitchen instruction, not something the customer pays.
    for (const ComplementoLancadoEntity &complemento : produto.complementos()) {
        if (complemento.complemento().tipoImpactoPreco == kCheckoutSemImpacto) continue;
        out.complementos.push_back(ComplementoPrintingEntity::fromComplementoLancado(complemento));
    }
    return out;
}

ProdutoCheckoutEntity ProdutoCheckoutEntity::fromProdutoAgrupadoDto(const ProdutoLancadoAgrupadoDto &grupo,
                                                                    const Clock &clock) {
    ProdutoCheckoutEntity out;
    out.nome = grupo.nome;
    out.quantidade = grupo.quantidade;
    out.valorFinal = grupo.valorTotal;
    out.dataLancamento = clock.now();
    // A grouped complement is given an empty id, so code reading these rows cannot use the id to
    // tell them apart.
    for (const ComplementoLancadoAgrupadoDto &complemento : grupo.complementos)
        out.complementos.push_back({QString(), complemento.nome, complemento.quantidade, complemento.tipoImpactoPreco});
    return out;
}

PagamentoCheckoutEntity PagamentoCheckoutEntity::fromPagamento(const PagamentoEntity &pagamento) {
    return {pagamento.meioPagamento().nome, pagamento.valor().toDouble()};
}

// valor is the configured figure and valorCalculado the charge on this sale: a 10 % fee keeps
// valor at 0.1 with isPercentual true, so a layout must check the flag before showing valor as
// money.
TaxaCheckoutEntity TaxaCheckoutEntity::fromTaxa(const TaxaLancadaEntity &taxa, const SaleValue &somaProdutosTaxaveis) {
    return {taxa.nome(), taxa.valorCalculado(somaProdutosTaxaveis).toDouble(), taxa.valor(),
            taxa.tipo() == TipoTaxa::percentual, taxa.quantidade()};
}

CheckoutPrintingEntity CheckoutPrintingEntity::fromVenda(const VendaDomain &venda, bool isDetalhada) {
    CheckoutPrintingEntity out;
    out.vendaId = venda.id();
    out.produtosLancados = venda.produtosLancadosValidos();
    // Iterates the list just stored, so produtos and produtosLancados have the same length and
    // order.
    for (const ProdutoLancadoEntity &produto : out.produtosLancados)
        out.produtos.push_back(ProdutoCheckoutEntity::fromProdutoLancado(produto));
    for (const PagamentoEntity &pagamento : venda.pagamentosValidos())
        out.pagamentos.push_back(PagamentoCheckoutEntity::fromPagamento(pagamento));
    // Taken once for the whole sale, so that every fee row is worked out on the same base.
    const SaleValue taxaveis = venda.somaProdutosTaxaveis();
    for (const TaxaLancadaEntity &taxa : venda.taxasLancadasValidas())
        out.taxas.push_back(TaxaCheckoutEntity::fromTaxa(taxa, taxaveis));
    out.tipoVenda = venda.tipoVenda();
    out.codigoVenda = venda.codigoVenda();
    // The casts give null for other kinds of sale, so senha stays nullopt except for a counter
    // sale, and numeroMesa except for a table sale.
    if (const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(&venda)) out.senha = balcao->senha();
    if (const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda)) out.numeroMesa = mesa->numeroMesa();
    out.nomeResponsavel = venda.ultimoResponsavel().nome;
    out.identificacao = venda.identificacao();
    out.valorFinalVenda = venda.valorFinalVenda().toDouble();
    out.totalPago = venda.totalPago().toDouble();
    out.valorFinalProdutosSemTaxas = venda.valorFinalProdutosSemTaxas().toDouble();
    out.totalAcrescimoVenda = venda.totalAcrescimoVenda().toDouble();
    out.totalDescontoVenda = venda.totalDescontoVenda().toDouble();
    out.totalTaxas = venda.totalTaxas().toDouble();
    out.totalNaoPago = venda.totalNaoPago().toDouble();
    out.troco = venda.troco().toDouble();
    out.dataCriacao = venda.dataCriacao();
    out.dataFinalizacao = venda.dataFinalizacao();
    // Without a document the optional holds an empty string rather than nullopt, so has_value()
    // does not tell whether there is one; test for emptiness. The client fields below do the same
    // when the sale has no client.
    out.documentoCpfCnpj = venda.documentoCpfCnpj() ? venda.documentoCpfCnpj()->formatted() : QString();
    if (venda.cliente()) {
        out.clienteCpf = venda.cliente()->cpf;
        out.clienteCnpj = venda.cliente()->cnpj;
    } else {
        out.clienteCpf = QString();
        out.clienteCnpj = QString();
    }
    out.isDetalhada = isDetalhada;
    out.produtoFlex = produtoFlexFor(isDetalhada);
    return out;
}

CheckoutPrintingEntity CheckoutPrintingEntity::copyWith(std::optional<Optional<QString>> senha) const {
    CheckoutPrintingEntity out = *this;
    // Two levels of optional separate "not given" from "given as empty": copyWith() keeps a held
    // "123", while passing an Optional that holds nothing clears it.
    out.senha = orElse(senha, this->senha);
    // Derived again from the flag, so a width set by hand does not survive a copy: 4 when
    // detailed, otherwise 7.
    out.produtoFlex = produtoFlexFor(out.isDetalhada);
    return out;
}

} // namespace pdv
