#pragma once

#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"
#include "core/pessoa/domain/entities/cliente_entity.h"
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "core/venda/domain/entities/registro_pagamentos_entity.h"
#include "core/venda/domain/entities/taxa_lancada_entity.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class Clock;

/// What a table sale and a counter sale share: the launched lines, the fees, the payments, the
/// customer and the sale-level discount and increase, with every total of the sale.
///
/// Immutable: an edit gives a new value, or throws and gives nothing. Totals are computed on every
/// read from the lines, fees and payments. Every amount is whole centavos: each percentage is rounded
/// where it is applied, so the lines, the adjustments, the fees and the total are the figures that the
/// screen shows, the back office receives and the receipt prints, and they add up.
/// Permissions are checked by the use cases before they edit.
class VendaComportamento {
public:
    /// Every field, as the sale kinds and the mappers build them.
    struct Fields {
        std::vector<ProdutoLancadoEntity> produtosLancados{};   // removed lines too, in launch order
        std::vector<TaxaLancadaEntity> taxasLancadas{};         // removed entries too
        std::optional<ClienteEntity> cliente{};
        std::optional<DocumentoCpfCnpj> documentoCpfCnpj{};
        std::optional<ResumoFiscalEntity> resumoFiscal{};   // as read; no edit changes it
        std::optional<FeedbackEmissaoFiscal> feedbackEmissaoFiscal{};
        RegistroPagamentosEntity registroPagamentos = RegistroPagamentosEntity::create({});
        QDateTime dataUltimoProdutoLancado{};
        std::shared_ptr<const Discount> descontoVenda{};   // independent of the increase: both may be set
        std::shared_ptr<const Increase> acrescimoVenda{};
    };

    /// A line changed by an edit, with the sale that now holds it.
    struct ProdutoAlterado;
    /// The fee entry that an addition made or merged into, with the sale that now holds it.
    struct TaxaResultante;
    /// A payment just taken or changed, with the sale that now holds it.
    struct PagamentoResultante;

    /// No lines, fees, payments or customer.
    VendaComportamento();
    explicit VendaComportamento(Fields fields);

    // Edits of the lines. Those by line id take the first line of that id, removed or not, and fail
    // with NotFoundDomainError "(<edit>): produto com id <id> não encontrado na lista de produtos
    // lançados [<ids of the lines>]" when none has it. A changed line replaces every line of its id.

    /// Appends the line; the time of the last launched line becomes now.
    [[nodiscard]] VendaComportamento addProduto(const Clock &clock, const ProdutoLancadoEntity &produto) const;
    /// Replaces the line of the same id with the given one as it is.
    [[nodiscard]] VendaComportamento updateProdutoLancado(const ProdutoLancadoEntity &produto) const;
    /// A line launched before stays, marked removed now by `usuario` for `motivo` (again when asked
    /// again); a line launched in this edit is dropped.
    [[nodiscard]] VendaComportamento removeProduto(const Clock &clock, const QString &produtoId,
                                                   const UsuarioPdvEntity &usuario,
                                                   std::optional<QString> motivo = std::nullopt) const;
    [[nodiscard]] ProdutoAlterado modifyProdutoQuantity(const QString &produtoId, double quantidade) const;
    /// Checks, in order: the price is above 0 ("O valor informado precisa ser maior que zero."), the
    /// line exists, its product allows manual prices ("O produto <nome> não permite alteração manual de
    /// preço."); then the line's own checks.
    [[nodiscard]] ProdutoAlterado alteraPrecoProdutoManualmente(const QString &produtoId, double valorUnitario) const;
    /// Null clears the line's discount.
    [[nodiscard]] ProdutoAlterado setProdutoDiscount(const QString &produtoId,
                                                     std::shared_ptr<const Discount> desconto) const;
    /// Null clears the line's increase.
    [[nodiscard]] ProdutoAlterado setProdutoIncrease(const QString &produtoId,
                                                     std::shared_ptr<const Increase> acrescimo) const;

    /// Null clears it. Not checked here: a fixed discount too large for the sale makes the totals fail.
    [[nodiscard]] VendaComportamento setVendaDiscount(std::shared_ptr<const Discount> desconto) const;
    /// Null clears it.
    [[nodiscard]] VendaComportamento setVendaIncrease(std::shared_ptr<const Increase> acrescimo) const;

    // Fees. Entries are matched by their catalogue fee (taxaId), among the valid ones.

    /// A fee not yet on the sale is appended. A percentual fee already on it counts once: nothing
    /// changes and the entry found is returned. Any other kind adds the given units to the entry found,
    /// which takes the given launcher.
    [[nodiscard]] TaxaResultante addTaxa(const TaxaLancadaEntity &taxa) const;
    /// One unit off the fee's entry. Its last unit: an entry stored before stays, removed now by
    /// `usuarioId` with 0 units; a new entry is dropped. No entry, or one without units: no change.
    [[nodiscard]] VendaComportamento popTaxa(const Clock &clock, const QString &taxaId,
                                             const QString &usuarioId) const;
    /// On: as addTaxa. Off (false or absent): the fee's percentual entry goes as popTaxa's last unit
    /// would, except that a stored one keeps its units and is removed by the given entry's launcher.
    [[nodiscard]] VendaComportamento toggleTaxaPercentual(const Clock &clock, const TaxaLancadaEntity &taxa,
                                                          std::optional<bool> ligada = std::nullopt) const;

    // Payments, through the register, against what is still to pay (totalNaoPago).

    [[nodiscard]] PagamentoResultante addNewPagamento(const Clock &clock, const MeioPagamentoEntity &meio,
                                                      const UsuarioPdvEntity &usuario, double valorDigitado) const;
    [[nodiscard]] VendaComportamento cancelPagamento(const Clock &clock, const QString &pagamentoId,
                                                     const UsuarioPdvEntity &usuario) const;
    [[nodiscard]] PagamentoResultante convertPaymentToTef(const QString &pagamentoId, const QString &tefIdentifier,
                                                          Adquirente adquirente) const;

    // The customer and the fiscal feedback.

    [[nodiscard]] VendaComportamento setCliente(std::optional<ClienteEntity> cliente) const;
    [[nodiscard]] VendaComportamento setDocumentoCpfCnpj(DocumentoCpfCnpj documento) const;
    [[nodiscard]] VendaComportamento removeDocumentoCpfCnpj() const;
    [[nodiscard]] VendaComportamento setFeedbackEmissaoFiscal(std::optional<FeedbackEmissaoFiscal> feedback) const;

    // Fields.

    [[nodiscard]] const std::vector<ProdutoLancadoEntity> &produtosLancados() const noexcept {
        return m_f->produtosLancados;
    }
    [[nodiscard]] const std::vector<TaxaLancadaEntity> &taxasLancadas() const noexcept { return m_f->taxasLancadas; }
    [[nodiscard]] const std::optional<ClienteEntity> &cliente() const noexcept { return m_f->cliente; }
    [[nodiscard]] const std::optional<DocumentoCpfCnpj> &documentoCpfCnpj() const noexcept {
        return m_f->documentoCpfCnpj;
    }
    [[nodiscard]] const std::optional<ResumoFiscalEntity> &resumoFiscal() const noexcept { return m_f->resumoFiscal; }
    [[nodiscard]] const std::optional<FeedbackEmissaoFiscal> &feedbackEmissaoFiscal() const noexcept {
        return m_f->feedbackEmissaoFiscal;
    }
    [[nodiscard]] const RegistroPagamentosEntity &registroPagamentos() const noexcept {
        return m_f->registroPagamentos;
    }
    [[nodiscard]] const QDateTime &dataUltimoProdutoLancado() const noexcept { return m_f->dataUltimoProdutoLancado; }
    [[nodiscard]] const std::shared_ptr<const Discount> &descontoVenda() const noexcept { return m_f->descontoVenda; }
    [[nodiscard]] const std::shared_ptr<const Increase> &acrescimoVenda() const noexcept { return m_f->acrescimoVenda; }

    // What counts, and the totals. A fixed sale discount that is not below what it applies to makes the
    // totals that use it fail with "O desconto não pode ser maior ou igual ao valor do produto".

    [[nodiscard]] std::vector<ProdutoLancadoEntity> produtosLancadosValidos() const;
    [[nodiscard]] std::vector<TaxaLancadaEntity> taxasLancadasValidas() const;
    /// The valid entries of kind fixo.
    [[nodiscard]] std::vector<TaxaLancadaEntity> taxasFixas() const;
    /// The valid entries of kind percentual.
    [[nodiscard]] std::vector<TaxaLancadaEntity> taxasPercentuais() const;
    [[nodiscard]] std::vector<PagamentoEntity> pagamentosValidos() const;

    /// The final values of the valid lines.
    [[nodiscard]] SaleValue totalProdutos() const;
    /// The final values of the valid lines that the fees count; what the fees are charged on.
    [[nodiscard]] SaleValue somaProdutosTaxaveis() const;
    /// The products with the sale's increase and then its discount, each only when above 0.
    [[nodiscard]] SaleValue valorFinalProdutosSemTaxas() const;
    /// What the valid fees charge; an entry of an unknown kind counts here and in neither split below.
    [[nodiscard]] SaleValue totalTaxas() const;
    [[nodiscard]] SaleValue totalTaxasFixas() const;
    [[nodiscard]] SaleValue totalTaxasPercentuais() const;
    /// The products after the sale's adjustments plus the fees: what the customer pays.
    [[nodiscard]] SaleValue valorFinalVenda() const;
    [[nodiscard]] SaleValue totalPago() const;
    /// valorFinalVenda minus totalPago; negative when overpaid.
    [[nodiscard]] SaleValue totalNaoPago() const;
    /// What is overpaid, or 0.
    [[nodiscard]] SaleValue troco() const;
    /// The sale's increase measured on the products alone, or 0.
    [[nodiscard]] SaleValue totalAcrescimoVenda() const;
    /// What the sale's discount takes off the products after the sale's increase, or 0: the products plus
    /// totalAcrescimoVenda minus this is valorFinalProdutosSemTaxas, as the receipt's rows add up.
    [[nodiscard]] SaleValue totalDescontoVenda() const;
    /// The valid lines' increases plus the sale's.
    [[nodiscard]] SaleValue totalAcrescimo() const;
    /// The valid lines' discounts plus the sale's.
    [[nodiscard]] SaleValue totalDesconto() const;

private:
    [[nodiscard]] const ProdutoLancadoEntity &ensureProdutoExists(const char *operacao, const QString &produtoId) const;
    [[nodiscard]] ProdutoAlterado replacingProduto(const ProdutoLancadoEntity &produto) const;
    [[nodiscard]] VendaComportamento withTaxas(std::vector<TaxaLancadaEntity> taxas) const;
    [[nodiscard]] const TaxaLancadaEntity *findTaxaValida(const QString &taxaId, bool somentePercentual) const;
    /// Every entry of that entry id replaced by `nova`, or dropped when there is none.
    [[nodiscard]] std::vector<TaxaLancadaEntity> replacingTaxa(const QString &taxaLancadaId,
                                                               const TaxaLancadaEntity *nova) const;
    [[nodiscard]] SaleValue totalTaxasDoTipo(std::optional<TipoTaxa> tipo) const;

    // Shared, never changed: a sale kind copied around its aggregate copies a pointer.
    std::shared_ptr<const Fields> m_f;
};

struct VendaComportamento::ProdutoAlterado {
    ProdutoLancadoEntity produto;
    VendaComportamento comportamento;
};

struct VendaComportamento::TaxaResultante {
    TaxaLancadaEntity taxa;
    VendaComportamento comportamento;
};

struct VendaComportamento::PagamentoResultante {
    PagamentoEntity pagamento;
    VendaComportamento comportamento;
};

} // namespace pdv
