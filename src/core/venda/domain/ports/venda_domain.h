/*
 * Gives table and counter sales one interface: a concrete kind supplies its own fields, its
 * aggregate and withComportamento, and the remaining reads and edits are built on those. Reads go
 * through comportamento() and keep nothing here, so a total is worked out again on each call.
 * Edits take a new aggregate from the current one and have withComportamento wrap it in a sale of
 * the same kind. Callers must go on with the returned sale, since a second edit made on the old
 * one would not contain the first.
 */
#pragma once

#include "core/venda/domain/entities/venda_comportamento.h"
#include "core/venda/enums/tipo_venda.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class Clock;
// Declared ahead because VendaPtr names the class before its definition, and the result structs
// inside the class hold a VendaPtr.
class VendaDomain;

/// A sale of either kind. Sales are immutable, so one may be shared freely.
using VendaPtr = std::shared_ptr<const VendaDomain>;

/// A sale, table or counter, as use cases, dispatchers, repositories, mappers and presenters see it.
/// Where the kinds differ, callers test the concrete class (VendaMesaEntity, VendaBalcaoEntity).
///
/// Every edit here runs the aggregate's edit of the same name (VendaComportamento, with its checks and
/// errors) and gives a copy of the same kind around the new aggregate, modified now. The sale it was
/// called on never changes.
class VendaDomain {
public:
    // The line as the edit left it, next to the sale that holds it. The line is a separate copy,
    // so changing it does not change the sale.
    struct ProdutoAlterado {
        ProdutoLancadoEntity produto;
        VendaPtr venda;
    };
    // The entry may carry more units than the caller passed, because an addition can merge into
    // one already on the sale.
    struct TaxaResultante {
        TaxaLancadaEntity taxa;
        VendaPtr venda;
    };
    // Hands the payment back so that the caller can name it later: cancelPagamento and
    // convertPaymentToTef find a payment by its id.
    struct PagamentoResultante {
        PagamentoEntity pagamento;
        VendaPtr venda;
    };

    // Virtual, so that a sale of either kind can be destroyed through a pointer to this base.
    virtual ~VendaDomain() = default;

    // The kind's own fields.

    [[nodiscard]] virtual const QString &id() const = 0;
    [[nodiscard]] virtual TipoVenda tipoVenda() const = 0;
    // May be absent, so callers must test it before reading the number.
    [[nodiscard]] virtual std::optional<int> numeroVenda() const = 0;
    [[nodiscard]] virtual const QString &codigoVenda() const = 0;
    [[nodiscard]] virtual const std::optional<QString> &identificacao() const = 0;
    [[nodiscard]] virtual const UsuarioPdvEntity &ultimoResponsavel() const = 0;
    [[nodiscard]] virtual const UsuarioPdvEntity &abertoPor() const = 0;
    [[nodiscard]] virtual const std::optional<UsuarioPdvEntity> &canceladoPor() const = 0;
    // A cancelled sale may have none, as only some user profiles demand a reason.
    [[nodiscard]] virtual const std::optional<QString> &motivoCancelamento() const = 0;
    [[nodiscard]] virtual const QDateTime &dataCriacao() const = 0;
    // Moves with each edit below, even one that leaves the aggregate's content as it was.
    [[nodiscard]] virtual const QDateTime &dataUltimaModificacao() const = 0;
    [[nodiscard]] virtual const std::optional<QDateTime> &dataCancelamento() const = 0;
    [[nodiscard]] virtual const std::optional<QDateTime> &dataFinalizacao() const = 0;
    [[nodiscard]] virtual const std::optional<QDateTime> &firstSyncedAt() const = 0;
    [[nodiscard]] virtual const std::optional<QDateTime> &finalizacaoSyncedAt() const = 0;
    // The source of the reads and edits below. This reference, and those read through it, are only
    // sure to hold while the sale lives: keep the VendaPtr returned by an edit in a variable
    // before looping over its produtosLancados().
    [[nodiscard]] virtual const VendaComportamento &comportamento() const = 0;

    // The aggregate's content.

    /// Every line, removed ones too.
    [[nodiscard]] const std::vector<ProdutoLancadoEntity> &produtosLancados() const {
        return comportamento().produtosLancados();
    }
    // Builds a new vector on each call. Keep the result when iterating, since begin() and end()
    // taken from two calls belong to different vectors.
    [[nodiscard]] std::vector<ProdutoLancadoEntity> produtosLancadosValidos() const {
        return comportamento().produtosLancadosValidos();
    }
    /// Every fee entry, removed ones too.
    [[nodiscard]] const std::vector<TaxaLancadaEntity> &taxasLancadas() const { return comportamento().taxasLancadas(); }
    [[nodiscard]] std::vector<TaxaLancadaEntity> taxasLancadasValidas() const {
        return comportamento().taxasLancadasValidas();
    }
    /// Every payment, cancelled ones too.
    [[nodiscard]] const std::vector<PagamentoEntity> &pagamentos() const {
        return comportamento().registroPagamentos().pagamentos();
    }
    [[nodiscard]] std::vector<PagamentoEntity> pagamentosValidos() const { return comportamento().pagamentosValidos(); }
    // Cancelled payments do not count: a sale whose payments were all cancelled gives false here
    // although pagamentos() is not empty.
    [[nodiscard]] bool hasValidPayments() const { return !comportamento().pagamentosValidos().empty(); }
    [[nodiscard]] const std::optional<ClienteEntity> &cliente() const { return comportamento().cliente(); }
    [[nodiscard]] const std::optional<DocumentoCpfCnpj> &documentoCpfCnpj() const {
        return comportamento().documentoCpfCnpj();
    }
    [[nodiscard]] const std::optional<ResumoFiscalEntity> &resumoFiscal() const { return comportamento().resumoFiscal(); }
    [[nodiscard]] const std::optional<FeedbackEmissaoFiscal> &feedbackEmissaoFiscal() const {
        return comportamento().feedbackEmissaoFiscal();
    }
    // Null when the sale has no discount, so test it before calling apply or toStruct.
    [[nodiscard]] const std::shared_ptr<const Discount> &descontoVenda() const { return comportamento().descontoVenda(); }
    [[nodiscard]] const std::shared_ptr<const Increase> &acrescimoVenda() const {
        return comportamento().acrescimoVenda();
    }
    // Not an optional, unlike some of the dates above: a sale without launched lines may give an
    // invalid QDateTime, which isValid() tells apart.
    [[nodiscard]] const QDateTime &dataUltimoProdutoLancado() const { return comportamento().dataUltimoProdutoLancado(); }

    // The aggregate's totals.

    [[nodiscard]] SaleValue valorFinalVenda() const { return comportamento().valorFinalVenda(); }
    // The increase is applied before the discount. Products of 100.00 with 10 % of each become
    // 110.00 and then 99.00; totalAcrescimoVenda is then 10.00 and totalDescontoVenda 11.00.
    [[nodiscard]] SaleValue valorFinalProdutosSemTaxas() const { return comportamento().valorFinalProdutosSemTaxas(); }
    [[nodiscard]] SaleValue totalTaxas() const { return comportamento().totalTaxas(); }
    [[nodiscard]] SaleValue totalTaxasFixas() const { return comportamento().totalTaxasFixas(); }
    [[nodiscard]] SaleValue totalTaxasPercentuais() const { return comportamento().totalTaxasPercentuais(); }
    // The sale's own discount and increase do not alter this base: with 100.00 of products that
    // the fees count and a sale discount of 10 %, a 10 % fee still charges 10.00, not 9.00.
    [[nodiscard]] SaleValue somaProdutosTaxaveis() const { return comportamento().somaProdutosTaxaveis(); }
    /// The final values of the valid lines.
    [[nodiscard]] SaleValue somaProdutosLancados() const { return comportamento().totalProdutos(); }
    /// The same as somaProdutosLancados, whatever the name says: the records carry both.
    [[nodiscard]] SaleValue somaProdutosRemovidos() const { return comportamento().totalProdutos(); }
    // Do not subtract this from somaProdutosLancados: the line discounts are already inside the
    // lines' final values and would be taken off twice. Only totalDescontoVenda is still to come
    // off there.
    [[nodiscard]] SaleValue totalDesconto() const { return comportamento().totalDesconto(); }
    [[nodiscard]] SaleValue totalDescontoVenda() const { return comportamento().totalDescontoVenda(); }
    [[nodiscard]] SaleValue totalAcrescimo() const { return comportamento().totalAcrescimo(); }
    [[nodiscard]] SaleValue totalAcrescimoVenda() const { return comportamento().totalAcrescimoVenda(); }
    [[nodiscard]] SaleValue totalPago() const { return comportamento().totalPago(); }
    [[nodiscard]] SaleValue totalNaoPago() const { return comportamento().totalNaoPago(); }
    // Mirrors totalNaoPago on the overpaid side: with 100.00 due and 120.00 paid, that one is
    // -20.00 and this 20.00; with 60.00 paid they are 40.00 and 0.
    [[nodiscard]] SaleValue troco() const { return comportamento().troco(); }

    // Edits.

    [[nodiscard]] VendaPtr addProduto(const Clock &clock, const ProdutoLancadoEntity &produto) const;
    [[nodiscard]] VendaPtr updateProdutoLancado(const Clock &clock, const ProdutoLancadoEntity &produto) const;
    [[nodiscard]] VendaPtr removeProduto(const Clock &clock, const QString &produtoId, const UsuarioPdvEntity &usuario,
                                         std::optional<QString> motivo = std::nullopt) const;
    [[nodiscard]] ProdutoAlterado modifyProdutoQuantity(const Clock &clock, const QString &produtoId,
                                                        double quantidade) const;
    [[nodiscard]] ProdutoAlterado alteraPrecoProdutoManualmente(const Clock &clock, const QString &produtoId,
                                                                double valorUnitario) const;
    [[nodiscard]] ProdutoAlterado setProdutoDiscount(const Clock &clock, const QString &produtoId,
                                                     std::shared_ptr<const Discount> desconto) const;
    [[nodiscard]] ProdutoAlterado setProdutoIncrease(const Clock &clock, const QString &produtoId,
                                                     std::shared_ptr<const Increase> acrescimo) const;
    [[nodiscard]] VendaPtr setVendaDiscount(const Clock &clock, std::shared_ptr<const Discount> desconto) const;
    [[nodiscard]] VendaPtr setVendaIncrease(const Clock &clock, std::shared_ptr<const Increase> acrescimo) const;
    [[nodiscard]] TaxaResultante addTaxa(const Clock &clock, const TaxaLancadaEntity &taxa) const;
    [[nodiscard]] VendaPtr popTaxa(const Clock &clock, const QString &taxaId, const QString &usuarioId) const;
    // Leaving out `ligada` turns the fee off; it does not flip the current state. Pass true to
    // turn it on, which changes nothing about a percentual fee already on the sale.
    [[nodiscard]] VendaPtr toggleTaxaPercentual(const Clock &clock, const TaxaLancadaEntity &taxa,
                                                std::optional<bool> ligada = std::nullopt) const;
    [[nodiscard]] PagamentoResultante addNewPagamento(const Clock &clock, const MeioPagamentoEntity &meio,
                                                      const UsuarioPdvEntity &usuario, double valorDigitado) const;
    [[nodiscard]] VendaPtr cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                           const UsuarioPdvEntity &usuario) const;
    [[nodiscard]] PagamentoResultante convertPaymentToTef(const Clock &clock, const QString &pagamentoId,
                                                          const QString &tefIdentifier, Adquirente adquirente) const;
    [[nodiscard]] VendaPtr setCliente(const Clock &clock, std::optional<ClienteEntity> cliente) const;
    [[nodiscard]] VendaPtr setDocumentoCpfCnpj(const Clock &clock, DocumentoCpfCnpj documento) const;
    [[nodiscard]] VendaPtr removeDocumentoCpfCnpj(const Clock &clock) const;
    [[nodiscard]] VendaPtr setFeedbackEmissaoFiscal(const Clock &clock,
                                                    std::optional<FeedbackEmissaoFiscal> feedback) const;

protected:
    // Construction and copying are left to the concrete kinds. Being protected, the copy
    // operations cannot be used from outside to slice a sale through a base reference.
    VendaDomain() = default;
    VendaDomain(const VendaDomain &) = default;
    VendaDomain &operator=(const VendaDomain &) = default;

    /// A copy of this sale around `comportamento`, modified now.
    [[nodiscard]] virtual VendaPtr withComportamento(const Clock &clock, VendaComportamento comportamento) const = 0;
};

} // namespace pdv
