/*
 * Carries each edit of a sale to its aggregate and wraps the new aggregate in a new sale through
 * the virtual withComportamento, which knows the concrete kind. The aggregate's edit runs first,
 * so when it throws no sale is built and the caller keeps the one it had. Edits that also yield a
 * line, a fee or a payment move it out of the aggregate's result and return it beside the sale.
 */
#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

// The clock serves twice: the aggregate takes from it the time of the last launched line, and
// withComportamento the time of modification.
VendaPtr VendaDomain::addProduto(const Clock &clock, const ProdutoLancadoEntity &produto) const {
    return withComportamento(clock, comportamento().addProduto(clock, produto));
}

// The aggregate's edit needs no clock; it is asked for here only to stamp the new sale.
VendaPtr VendaDomain::updateProdutoLancado(const Clock &clock, const ProdutoLancadoEntity &produto) const {
    return withComportamento(clock, comportamento().updateProdutoLancado(produto));
}

// No reason is demanded at this point: MotivoCancelamentoObrigatorioPolicy holds that rule, and
// callers apply it beforehand where it matters.
VendaPtr VendaDomain::removeProduto(const Clock &clock, const QString &produtoId, const UsuarioPdvEntity &usuario,
                                    std::optional<QString> motivo) const {
    return withComportamento(clock, comportamento().removeProduto(clock, produtoId, usuario, std::move(motivo)));
}

VendaDomain::ProdutoAlterado VendaDomain::modifyProdutoQuantity(const Clock &clock, const QString &produtoId,
                                                                double quantidade) const {
    auto r = comportamento().modifyProdutoQuantity(produtoId, quantidade);
    // The aggregate's result is a local with two separate members, so each can be moved out
    // without touching the other.
    return {std::move(r.produto), withComportamento(clock, std::move(r.comportamento))};
}

VendaDomain::ProdutoAlterado VendaDomain::alteraPrecoProdutoManualmente(const Clock &clock, const QString &produtoId,
                                                                        double valorUnitario) const {
    auto r = comportamento().alteraPrecoProdutoManualmente(produtoId, valorUnitario);
    return {std::move(r.produto), withComportamento(clock, std::move(r.comportamento))};
}

VendaDomain::ProdutoAlterado VendaDomain::setProdutoDiscount(const Clock &clock, const QString &produtoId,
                                                             std::shared_ptr<const Discount> desconto) const {
    // A null discount is passed on as it is, since null is how the line's discount is cleared.
    auto r = comportamento().setProdutoDiscount(produtoId, std::move(desconto));
    return {std::move(r.produto), withComportamento(clock, std::move(r.comportamento))};
}

VendaDomain::ProdutoAlterado VendaDomain::setProdutoIncrease(const Clock &clock, const QString &produtoId,
                                                             std::shared_ptr<const Increase> acrescimo) const {
    auto r = comportamento().setProdutoIncrease(produtoId, std::move(acrescimo));
    return {std::move(r.produto), withComportamento(clock, std::move(r.comportamento))};
}

// The size of a fixed discount comes to light when a total is read, not in the aggregate's edit:
// 50.00 off products worth 50.00 is accepted there, and valorFinalVenda then fails.
VendaPtr VendaDomain::setVendaDiscount(const Clock &clock, std::shared_ptr<const Discount> desconto) const {
    return withComportamento(clock, comportamento().setVendaDiscount(std::move(desconto)));
}

// The order in which increase and discount are set does not matter, as the totals apply the
// increase first.
VendaPtr VendaDomain::setVendaIncrease(const Clock &clock, std::shared_ptr<const Increase> acrescimo) const {
    return withComportamento(clock, comportamento().setVendaIncrease(std::move(acrescimo)));
}

VendaDomain::TaxaResultante VendaDomain::addTaxa(const Clock &clock, const TaxaLancadaEntity &taxa) const {
    auto r = comportamento().addTaxa(taxa);
    // The fee returned is the entry that the sale now holds, not the argument: 2 units added to a
    // fixed fee that had 1 come back as an entry of 3.
    return {std::move(r.taxa), withComportamento(clock, std::move(r.comportamento))};
}

VendaPtr VendaDomain::popTaxa(const Clock &clock, const QString &taxaId, const QString &usuarioId) const {
    // When the fee has no entry the aggregate's content stays the same, yet the caller still gets
    // a new sale with a new modification time.
    return withComportamento(clock, comportamento().popTaxa(clock, taxaId, usuarioId));
}

VendaPtr VendaDomain::toggleTaxaPercentual(const Clock &clock, const TaxaLancadaEntity &taxa,
                                           std::optional<bool> ligada) const {
    return withComportamento(clock, comportamento().toggleTaxaPercentual(clock, taxa, ligada));
}

VendaDomain::PagamentoResultante VendaDomain::addNewPagamento(const Clock &clock, const MeioPagamentoEntity &meio,
                                                              const UsuarioPdvEntity &usuario,
                                                              double valorDigitado) const {
    // The payment is measured against what this very sale still owes, so a second payment must be
    // made on the sale returned by the first. With 100.00 due and 60.00 just paid, only that sale
    // knows that 40.00 is left.
    auto r = comportamento().addNewPagamento(clock, meio, usuario, valorDigitado);
    return {std::move(r.pagamento), withComportamento(clock, std::move(r.comportamento))};
}

VendaPtr VendaDomain::cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                      const UsuarioPdvEntity &usuario) const {
    return withComportamento(clock, comportamento().cancelPagamento(clock, pagamentoId, usuario));
}

VendaDomain::PagamentoResultante VendaDomain::convertPaymentToTef(const Clock &clock, const QString &pagamentoId,
                                                                  const QString &tefIdentifier,
                                                                  Adquirente adquirente) const {
    auto r = comportamento().convertPaymentToTef(pagamentoId, tefIdentifier, adquirente);
    return {std::move(r.pagamento), withComportamento(clock, std::move(r.comportamento))};
}

VendaPtr VendaDomain::setCliente(const Clock &clock, std::optional<ClienteEntity> cliente) const {
    return withComportamento(clock, comportamento().setCliente(std::move(cliente)));
}

VendaPtr VendaDomain::setDocumentoCpfCnpj(const Clock &clock, DocumentoCpfCnpj documento) const {
    return withComportamento(clock, comportamento().setDocumentoCpfCnpj(std::move(documento)));
}

// The setter takes a document and not an optional, so clearing it needs this edit of its own.
VendaPtr VendaDomain::removeDocumentoCpfCnpj(const Clock &clock) const {
    return withComportamento(clock, comportamento().removeDocumentoCpfCnpj());
}

VendaPtr VendaDomain::setFeedbackEmissaoFiscal(const Clock &clock,
                                               std::optional<FeedbackEmissaoFiscal> feedback) const {
    return withComportamento(clock, comportamento().setFeedbackEmissaoFiscal(std::move(feedback)));
}

} // namespace pdv
