/*
 * Keeps the lines, fees, payments and customer data of a sale in one constant field record and
 * works out its totals from them on each call. A change copies that record, edits the copy and
 * builds a new object from it, so the sale it was called on stays as it was. The constructor is
 * the common gate: it checks the resulting total and the amount paid against the limits. Lines and
 * fees that were already stored are marked as removed instead of erased, so the sums must skip
 * them. Totals build up in order: lines, the sale's increase, its discount, then fees, and what is
 * left to pay or hand back follows from the payments.
 */
#include "core/venda/domain/entities/venda_comportamento.h"

#include "backend/schema/rules/validity_rules.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QStringList>

namespace pdv {

namespace {

// A null discount and one whose value is zero or negative count alike as none, so callers can pass
// the pointer without testing it first.
bool emVigor(const std::shared_ptr<const Discount> &desconto) {
    return desconto && desconto->value().decimal().signum() > 0;
}

// Same rule as for a discount: only a non-null increase with a value above zero is ever applied.
bool emVigor(const std::shared_ptr<const Increase> &acrescimo) {
    return acrescimo && acrescimo->value().decimal().signum() > 0;
}

// One record is shared by all default-built sales. That is possible because it is const: changes
// work on a copy and never touch it.
std::shared_ptr<const VendaComportamento::Fields> emptyFields() {
    static const auto empty = std::make_shared<const VendaComportamento::Fields>();
    return empty;
}

} // namespace

// Takes the shared empty record directly, so opening an empty sale neither allocates a new one nor
// runs the limit checks.
VendaComportamento::VendaComportamento() : m_f(emptyFields()) {}

// The record is already in place when the body runs, which the total methods called below rely on,
// since they read it through m_f.
VendaComportamento::VendaComportamento(Fields fields) : m_f(std::make_shared<const Fields>(std::move(fields))) {
    // Each line is bounded on its own; many of them, or many payments, must not add up past the bounds.
    std::optional<SaleValue> total;
    // Only the calculation sits inside the try. The limit check comes after it, so that an error
    // from that check is not swallowed by the catch.
    try {
        total = valorFinalVenda();
    } catch (const ValidationDomainError &) {
        // A sale whose totals can't be worked out yet (a discount as large as its base) is kept: reading
        // its totals refuses on its own.
    }
    if (total) checkValorLimite(*total, QStringLiteral("total da venda"));
    // Checked even when the sale total could not be worked out, since the payments do not depend
    // on it.
    checkValorLimite(totalPago(), QStringLiteral("total pago"));
}

// ---- lines -------------------------------------------------------------------------------------------

const ProdutoLancadoEntity &VendaComportamento::ensureProdutoExists(const char *operacao,
                                                                   const QString &produtoId) const {
    // The first match wins, and lines marked as removed are found too. The reference points into
    // this sale's record, so it must not outlive the record.
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) {
        if (produto.id() == produtoId) return produto;
    }
    // Only the ids: the lines themselves carry users, whose passwords must not reach a message or a log.
    QStringList ids;
    ids.reserve(qsizetype(m_f->produtosLancados.size()));
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) ids.append(produto.id());
    throw NotFoundDomainError(QStringLiteral("(") + QString::fromLatin1(operacao) + QStringLiteral("): produto com id ") +
                              produtoId + QStringLiteral(" não encontrado na lista de produtos lançados [") +
                              ids.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

// Works by the id of the given line, which keeps its position in the list. An id that matches
// nothing would leave the list unchanged without an error, so callers look the line up first.
VendaComportamento::ProdutoAlterado VendaComportamento::replacingProduto(const ProdutoLancadoEntity &produto) const {
    Fields f = *m_f;
    for (ProdutoLancadoEntity &atual : f.produtosLancados) {
        if (atual.id() == produto.id()) atual = produto;
    }
    return {produto, VendaComportamento(std::move(f))};
}

// Appends without looking for an equal id. The time of the last launched line moves only here;
// editing or removing a line leaves it alone.
VendaComportamento VendaComportamento::addProduto(const Clock &clock, const ProdutoLancadoEntity &produto) const {
    Fields f = *m_f;
    f.produtosLancados.push_back(produto);
    f.dataUltimoProdutoLancado = clock.now().toUTC();
    return VendaComportamento(std::move(f));
}

// The lookup serves only to refuse an unknown id, which the replacement itself would silently
// ignore.
VendaComportamento VendaComportamento::updateProdutoLancado(const ProdutoLancadoEntity &produto) const {
    (void)ensureProdutoExists("updateProdutoLancado", produto.id());
    return replacingProduto(produto).comportamento;
}

VendaComportamento VendaComportamento::removeProduto(const Clock &clock, const QString &produtoId,
                                                     const UsuarioPdvEntity &usuario,
                                                     std::optional<QString> motivo) const {
    const ProdutoLancadoEntity &produto = ensureProdutoExists("removeProduto", produtoId);
    // A line launched earlier stays in the list with its removal data, and the totals then skip
    // it. A line that is not flagged so is erased, and its `motivo` goes unused.
    if (produto.lancadoPreviamente()) {
        return replacingProduto(produto.remover(clock, usuario, std::move(motivo))).comportamento;
    }
    // Never stored: nothing to keep a record of.
    Fields f = *m_f;
    // Erases from the copy, so the line found above and an id that refers into it remain readable
    // meanwhile.
    std::erase_if(f.produtosLancados, [&](const ProdutoLancadoEntity &atual) { return atual.id() == produtoId; });
    return VendaComportamento(std::move(f));
}

VendaComportamento::ProdutoAlterado VendaComportamento::modifyProdutoQuantity(const QString &produtoId,
                                                                              double quantidade) const {
    // The line itself works out its new state; the sale then swaps it in and has its totals
    // checked again, as with price, discount and increase below.
    return replacingProduto(ensureProdutoExists("modifyProdutoQuantity", produtoId).modifyQuantity(quantidade));
}

VendaComportamento::ProdutoAlterado VendaComportamento::alteraPrecoProdutoManualmente(const QString &produtoId,
                                                                                      double valorUnitario) const {
    // Written so that NaN is refused too.
    if (!(valorUnitario > 0)) {
        throw ValidationDomainError(QStringLiteral("O valor informado precisa ser maior que zero."));
    }
    // The price is tested before the lookup, so a bad price is reported even when the id is
    // unknown. The product's own permission can be read only once the line is found.
    const ProdutoLancadoEntity &produto = ensureProdutoExists("alteraPrecoProdutoManualmente", produtoId);
    if (!produto.produto().permiteAlterarPreco) {
        throw ValidationDomainError(QStringLiteral("O produto ") + produto.produto().nome +
                                    QStringLiteral(" não permite alteração manual de preço."));
    }
    return replacingProduto(produto.setValorUnitario(valorUnitario));
}

VendaComportamento::ProdutoAlterado VendaComportamento::setProdutoDiscount(
    const QString &produtoId, std::shared_ptr<const Discount> desconto) const {
    return replacingProduto(ensureProdutoExists("setProdutoDiscount", produtoId).setDiscount(std::move(desconto)));
}

VendaComportamento::ProdutoAlterado VendaComportamento::setProdutoIncrease(
    const QString &produtoId, std::shared_ptr<const Increase> acrescimo) const {
    return replacingProduto(ensureProdutoExists("setProdutoIncrease", produtoId).setIncrease(std::move(acrescimo)));
}

// Replaces the previous discount instead of adding to it. Passing null clears it.
VendaComportamento VendaComportamento::setVendaDiscount(std::shared_ptr<const Discount> desconto) const {
    Fields f = *m_f;
    f.descontoVenda = std::move(desconto);
    return VendaComportamento(std::move(f));
}

// Replaces the previous increase, and null clears it. Both adjustments may be in force together;
// the order in which they are set does not affect the total.
VendaComportamento VendaComportamento::setVendaIncrease(std::shared_ptr<const Increase> acrescimo) const {
    Fields f = *m_f;
    f.acrescimoVenda = std::move(acrescimo);
    return VendaComportamento(std::move(f));
}

// ---- fees --------------------------------------------------------------------------------------------

const TaxaLancadaEntity *VendaComportamento::findTaxaValida(const QString &taxaId, bool somentePercentual) const {
    // Matches the catalogue fee's id, not the id of the launched entry. Removed entries are
    // skipped, so a fee taken off earlier can be launched again as a new entry beside the marked
    // one. The pointer leads into this sale's record and is valid only as long as that record.
    for (const TaxaLancadaEntity &taxa : m_f->taxasLancadas) {
        if (taxa.dataRemocao() || taxa.taxaId() != taxaId) continue;
        if (somentePercentual && taxa.tipo() != TipoTaxa::percentual) continue;
        return &taxa;
    }
    return nullptr;
}

// Here the id is that of the launched entry, so a removed entry of the same catalogue fee is left
// untouched. A null `nova` drops the entry; otherwise the new one takes its place in the order.
std::vector<TaxaLancadaEntity> VendaComportamento::replacingTaxa(const QString &taxaLancadaId,
                                                                 const TaxaLancadaEntity *nova) const {
    std::vector<TaxaLancadaEntity> taxas;
    taxas.reserve(m_f->taxasLancadas.size());
    for (const TaxaLancadaEntity &atual : m_f->taxasLancadas) {
        if (atual.id() != taxaLancadaId) {
            taxas.push_back(atual);
        } else if (nova) {
            taxas.push_back(*nova);
        }
    }
    return taxas;
}

VendaComportamento VendaComportamento::withTaxas(std::vector<TaxaLancadaEntity> taxas) const {
    Fields f = *m_f;
    f.taxasLancadas = std::move(taxas);
    return VendaComportamento(std::move(f));
}

VendaComportamento::TaxaResultante VendaComportamento::addTaxa(const TaxaLancadaEntity &taxa) const {
    const TaxaLancadaEntity *existente = findTaxaValida(taxa.taxaId(), false);
    if (!existente) {
        std::vector<TaxaLancadaEntity> taxas = m_f->taxasLancadas;
        taxas.push_back(taxa);
        return {taxa, withTaxas(std::move(taxas))};
    }
    // A percentual fee is charged once per sale, so launching it again gives back the present
    // entry and an unchanged sale.
    if (existente->tipo() == TipoTaxa::percentual) return {*existente, *this};
    // A fixed fee adds up in one entry: 2 units present and 1 launched give 3. The entry keeps its
    // id and launch time but takes the user of the latest launch.
    const TaxaLancadaEntity somada = existente->copyWith({
        .quantidade = existente->quantidade() + taxa.quantidade(),
        .lancadoPorId = taxa.lancadoPorId(),
    });
    return {somada, withTaxas(replacingTaxa(somada.id(), &somada))};
}

VendaComportamento VendaComportamento::popTaxa(const Clock &clock, const QString &taxaId,
                                               const QString &usuarioId) const {
    const TaxaLancadaEntity *existente = findTaxaValida(taxaId, false);
    // With nothing to take off, the sale comes back unchanged, and the quantity cannot fall below
    // zero.
    if (!existente || existente->quantidade() <= 0) return *this;
    // Three outcomes follow: 3 units become 2; a last unit that was never stored disappears with
    // its entry; a last unit that was stored stays as an entry with 0 units, its remover and a
    // removal time. Only this last case uses `usuarioId`.
    if (existente->quantidade() > 1) {
        const TaxaLancadaEntity menos = existente->copyWith({.quantidade = existente->quantidade() - 1});
        return withTaxas(replacingTaxa(menos.id(), &menos));
    }
    if (!existente->lancadaPreviamente()) return withTaxas(replacingTaxa(existente->id(), nullptr));
    const TaxaLancadaEntity removida = existente->copyWith({
        .quantidade = 0,
        .removidoPorId = usuarioId,
        .dataRemocao = clock.now().toUTC(),
    });
    return withTaxas(replacingTaxa(removida.id(), &removida));
}

VendaComportamento VendaComportamento::toggleTaxaPercentual(const Clock &clock, const TaxaLancadaEntity &taxa,
                                                            std::optional<bool> ligada) const {
    // Only an explicit true launches the fee, and addTaxa keeps it from being doubled. False and
    // an absent value both go on to take it off.
    if (ligada.value_or(false)) return addTaxa(taxa).comportamento;
    const TaxaLancadaEntity *existente = findTaxaValida(taxa.taxaId(), true);
    if (!existente) return *this;
    if (!existente->lancadaPreviamente()) return withTaxas(replacingTaxa(existente->id(), nullptr));
    // The `taxa` passed in supplies the user who removes it. The quantity is kept, unlike in
    // popTaxa, because the removal time alone takes the entry out of the totals.
    const TaxaLancadaEntity removida = existente->copyWith({
        .removidoPorId = taxa.lancadoPorId(),
        .dataRemocao = clock.now().toUTC(),
    });
    return withTaxas(replacingTaxa(removida.id(), &removida));
}

// ---- payments ----------------------------------------------------------------------------------------

VendaComportamento::PagamentoResultante VendaComportamento::addNewPagamento(const Clock &clock,
                                                                            const MeioPagamentoEntity &meio,
                                                                            const UsuarioPdvEntity &usuario,
                                                                            double valorDigitado) const {
    // The register knows nothing of lines or fees, so what is left is worked out here and handed
    // over. With a total of 100 and 60 paid it gets 40, which is what a typed 0 pays.
    RegistroPagamentosEntity::Resultado r =
        m_f->registroPagamentos.addNewPagamento(clock, meio, usuario, totalNaoPago(), valorDigitado);
    Fields f = *m_f;
    f.registroPagamentos = std::move(r.registro);
    return {std::move(r.pagamento), VendaComportamento(std::move(f))};
}

VendaComportamento VendaComportamento::cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                                       const UsuarioPdvEntity &usuario) const {
    Fields f = *m_f;
    // The cancelled payment stops counting in totalPago, so the amount left to pay rises by its
    // value.
    f.registroPagamentos = m_f->registroPagamentos.cancelPagamento(clock, pagamentoId, usuario);
    return VendaComportamento(std::move(f));
}

VendaComportamento::PagamentoResultante VendaComportamento::convertPaymentToTef(const QString &pagamentoId,
                                                                                const QString &tefIdentifier,
                                                                                Adquirente adquirente) const {
    // Until the terminal confirms it, the converted payment is left out of totalPago, so the sale
    // may show an amount still to pay in the meantime.
    RegistroPagamentosEntity::Resultado r =
        m_f->registroPagamentos.convertPaymentToTef(pagamentoId, tefIdentifier, adquirente);
    Fields f = *m_f;
    f.registroPagamentos = std::move(r.registro);
    return {std::move(r.pagamento), VendaComportamento(std::move(f))};
}

// ---- customer and fiscal feedback --------------------------------------------------------------------

VendaComportamento VendaComportamento::setCliente(std::optional<ClienteEntity> cliente) const {
    Fields f = *m_f;
    f.cliente = std::move(cliente);
    return VendaComportamento(std::move(f));
}

VendaComportamento VendaComportamento::setDocumentoCpfCnpj(DocumentoCpfCnpj documento) const {
    Fields f = *m_f;
    f.documentoCpfCnpj = std::move(documento);
    return VendaComportamento(std::move(f));
}

// Clears only the document; the customer is a separate field and stays.
VendaComportamento VendaComportamento::removeDocumentoCpfCnpj() const {
    Fields f = *m_f;
    f.documentoCpfCnpj.reset();
    return VendaComportamento(std::move(f));
}

VendaComportamento VendaComportamento::setFeedbackEmissaoFiscal(std::optional<FeedbackEmissaoFiscal> feedback) const {
    Fields f = *m_f;
    f.feedbackEmissaoFiscal = std::move(feedback);
    return VendaComportamento(std::move(f));
}

// ---- what counts -------------------------------------------------------------------------------------

std::vector<ProdutoLancadoEntity> VendaComportamento::produtosLancadosValidos() const {
    return ProdutosLancadosRules::getValidos(m_f->produtosLancados);
}

std::vector<TaxaLancadaEntity> VendaComportamento::taxasLancadasValidas() const {
    return TaxasLancadasRules::getValidos(m_f->taxasLancadas);
}

std::vector<TaxaLancadaEntity> VendaComportamento::taxasFixas() const {
    // Starts from the valid fees, so removed ones are already gone, and filters that copy without
    // touching the sale.
    std::vector<TaxaLancadaEntity> out = taxasLancadasValidas();
    std::erase_if(out, [](const TaxaLancadaEntity &taxa) { return taxa.tipo() != TipoTaxa::fixo; });
    return out;
}

std::vector<TaxaLancadaEntity> VendaComportamento::taxasPercentuais() const {
    std::vector<TaxaLancadaEntity> out = taxasLancadasValidas();
    std::erase_if(out, [](const TaxaLancadaEntity &taxa) { return taxa.tipo() != TipoTaxa::percentual; });
    return out;
}

std::vector<PagamentoEntity> VendaComportamento::pagamentosValidos() const {
    return m_f->registroPagamentos.pagamentosValidos();
}

// ---- totals ------------------------------------------------------------------------------------------

SaleValue VendaComportamento::totalProdutos() const {
    SaleValue total;
    // Walks the stored list directly and tests each line for removal, which avoids copying the
    // valid lines for every total.
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) {
        if (!produto.removido()) total = total.sumSaleValue(produto.valorFinal());
    }
    return total;
}

// The base for fees: the part of totalProdutos that comes from lines subject to them. With lines
// of 80 and 20, only the first taxable, it is 80.
SaleValue VendaComportamento::somaProdutosTaxaveis() const {
    SaleValue total;
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) {
        if (!produto.removido() && produto.incidiuTaxa()) total = total.sumSaleValue(produto.valorFinal());
    }
    return total;
}

SaleValue VendaComportamento::valorFinalProdutosSemTaxas() const {
    // The sale increases before it discounts, the reverse of a line: +10 % then -10 % on 100 gives 99.
    SaleValue total = totalProdutos();
    // The discount works on the already increased amount, so swapping these two steps would change
    // the result for adjustments that are not both percentages.
    if (emVigor(m_f->acrescimoVenda)) total = m_f->acrescimoVenda->apply(total);
    if (emVigor(m_f->descontoVenda)) total = m_f->descontoVenda->apply(total);
    return total;
}

// With no `tipo`, both kinds are summed. Each fee is worked out on the same base, so fees never
// compound: on a base of 80, a 10 % fee gives 8 and a fixed fee of 5 with 2 units gives 10, 18 in
// all.
SaleValue VendaComportamento::totalTaxasDoTipo(std::optional<TipoTaxa> tipo) const {
    // Fees are charged on the taxable lines before the sale's own adjustments.
    const SaleValue base = somaProdutosTaxaveis();
    SaleValue total;
    for (const TaxaLancadaEntity &taxa : m_f->taxasLancadas) {
        if (taxa.dataRemocao() || (tipo && taxa.tipo() != *tipo)) continue;
        total = total.sumSaleValue(taxa.valorCalculado(base));
    }
    return total;
}

SaleValue VendaComportamento::totalTaxas() const { return totalTaxasDoTipo(std::nullopt); }

SaleValue VendaComportamento::totalTaxasFixas() const { return totalTaxasDoTipo(TipoTaxa::fixo); }

SaleValue VendaComportamento::totalTaxasPercentuais() const { return totalTaxasDoTipo(TipoTaxa::percentual); }

// Fees come on top and are not touched by the sale's discount: products of 99 after adjustments
// plus 8 of fees give 107.
SaleValue VendaComportamento::valorFinalVenda() const {
    return valorFinalProdutosSemTaxas().sumSaleValue(totalTaxas());
}

SaleValue VendaComportamento::totalPago() const { return m_f->registroPagamentos.totalPago(); }

// Goes below zero when more was paid than is due; troco relies on that sign.
SaleValue VendaComportamento::totalNaoPago() const { return valorFinalVenda().subSaleValue(totalPago()); }

// Turns a negative remainder into a positive amount: a total of 107 with 120 paid leaves -13, so
// the change is 13. An exact or partial payment gives zero.
SaleValue VendaComportamento::troco() const {
    const SaleValue naoPago = totalNaoPago();
    if (naoPago.decimal().signum() >= 0) return SaleValue();
    return SaleValue().subSaleValue(naoPago);
}

SaleValue VendaComportamento::totalAcrescimoVenda() const {
    if (!emVigor(m_f->acrescimoVenda)) return SaleValue();
    const SaleValue base = totalProdutos();
    // The increase is measured as the difference it makes, so a percentage and a fixed amount need
    // no separate handling: 100 raised to 110 gives 10.
    return m_f->acrescimoVenda->apply(base).subSaleValue(base);
}

SaleValue VendaComportamento::totalDescontoVenda() const {
    if (!emVigor(m_f->descontoVenda)) return SaleValue();
    // Measured where it applies, after the increase: the receipt's products, increase and discount then
    // add up to its total, and so do the uploaded totals.
    const SaleValue base = totalProdutos().sumSaleValue(totalAcrescimoVenda());
    // Base minus result, so the discount is reported as a positive amount: 10 % off 110 leaves 99
    // and gives 11, and 100 + 10 - 11 is again 99.
    return base.subSaleValue(m_f->descontoVenda->apply(base));
}

// Joins the increases of the lines still in the sale with the sale's own. Fees are not part of it.
SaleValue VendaComportamento::totalAcrescimo() const {
    SaleValue total;
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) {
        if (!produto.removido()) total = total.sumSaleValue(produto.acrescimoAplicado());
    }
    return total.sumSaleValue(totalAcrescimoVenda());
}

// The counterpart for discounts, those of the remaining lines plus the sale's own, which is
// measured after the sale's increase.
SaleValue VendaComportamento::totalDesconto() const {
    SaleValue total;
    for (const ProdutoLancadoEntity &produto : m_f->produtosLancados) {
        if (!produto.removido()) total = total.sumSaleValue(produto.descontoAplicado());
    }
    return total.sumSaleValue(totalDescontoVenda());
}

} // namespace pdv
