#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/shared/domain/optional.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "core/venda/enums/tipo_venda.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

class Clock;
class PagamentoEntity;
class SaleValue;
class TaxaLancadaEntity;
class VendaDomain;
struct ProdutoLancadoAgrupadoDto;

/// A product row of a receipt: one launched line, or one folded group of the summary form.
struct ProdutoCheckoutEntity {
    QString nome{};
    double quantidade = 0.0;
    double valorFinal = 0.0;
    std::vector<ComplementoPrintingEntity> complementos{};   // only those that move the price
    QDateTime dataLancamento{};

    [[nodiscard]] static ProdutoCheckoutEntity fromProdutoLancado(const ProdutoLancadoEntity &produto);
    /// A group has no launch time of its own: it takes the clock's.
    [[nodiscard]] static ProdutoCheckoutEntity fromProdutoAgrupadoDto(const ProdutoLancadoAgrupadoDto &grupo,
                                                                      const Clock &clock);

    friend bool operator==(const ProdutoCheckoutEntity &, const ProdutoCheckoutEntity &) = default;
};

/// A payment row of a receipt: the payment means' name and the amount.
struct PagamentoCheckoutEntity {
    QString nome{};
    double valor = 0.0;

    [[nodiscard]] static PagamentoCheckoutEntity fromPagamento(const PagamentoEntity &pagamento);

    friend bool operator==(const PagamentoCheckoutEntity &, const PagamentoCheckoutEntity &) = default;
};

/// A fee row of a receipt: what it charged on this sale and how it is configured.
struct TaxaCheckoutEntity {
    QString nome{};
    double valorCalculado = 0.0;
    double valor = 0.0;   // the fraction of a percentual fee (0.1 for 10 %), the amount of any other
    bool isPercentual = false;
    int quantidade = 1;

    /// `somaProdutosTaxaveis` is what the sale's fees are charged on.
    [[nodiscard]] static TaxaCheckoutEntity fromTaxa(const TaxaLancadaEntity &taxa, const SaleValue &somaProdutosTaxaveis);

    friend bool operator==(const TaxaCheckoutEntity &, const TaxaCheckoutEntity &) = default;
};

/// The flat snapshot of a sale that every receipt, statement, bill and NFC-e layout reads: the totals
/// already computed, the lines, payments and fees reduced to what paper shows.
struct CheckoutPrintingEntity {
    QString vendaId{};
    std::vector<ProdutoLancadoEntity> produtosLancados{};   // the valid lines; the summary form groups them
    std::vector<ProdutoCheckoutEntity> produtos{};           // the same lines, one row each
    std::vector<PagamentoCheckoutEntity> pagamentos{};
    std::vector<TaxaCheckoutEntity> taxas{};
    TipoVenda tipoVenda = TipoVenda::mesa;
    QString codigoVenda{};
    std::optional<QString> senha{};
    std::optional<QString> numeroMesa{};   // table sales only
    QString nomeResponsavel{};
    std::optional<QString> identificacao{};
    double valorFinalVenda = 0.0;   // what the customer pays: the products' total plus the fees
    double totalPago = 0.0;
    double valorFinalProdutosSemTaxas = 0.0;
    double totalAcrescimoVenda = 0.0;
    double totalDescontoVenda = 0.0;
    double totalTaxas = 0.0;
    double totalNaoPago = 0.0;
    double troco = 0.0;
    QDateTime dataCriacao{};
    std::optional<QDateTime> dataFinalizacao{};
    std::optional<QString> documentoCpfCnpj{};   // formatted; empty without a document
    std::optional<QString> clienteCpf{};         // as stored on the client
    std::optional<QString> clienteCnpj{};
    bool isDetalhada = false;
    int produtoFlex = 7;   // the product column's twelfths: 4 beside the time column of the detailed form

    [[nodiscard]] static int produtoFlexFor(bool isDetalhada) noexcept { return isDetalhada ? 4 : 7; }

    [[nodiscard]] static CheckoutPrintingEntity fromVenda(const VendaDomain &venda, bool isDetalhada = false);
    /// A given senha replaces the one held, even when it holds nothing.
    [[nodiscard]] CheckoutPrintingEntity copyWith(std::optional<Optional<QString>> senha = std::nullopt) const;
};

} // namespace pdv
