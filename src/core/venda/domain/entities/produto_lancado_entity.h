#pragma once

#include "core/cardapio/domain/entities/produto_entity.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/shared/domain/optional.h"
#include "core/venda/domain/entities/complemento_lancado_entity.h"
#include "core/venda/domain/entities/observacao_produto_lancada_entity.h"
#include "core/venda/domain/ports/discount.h"
#include "core/venda/domain/ports/increase.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class Clock;
class ProdutoLancadoEntityStruct;

/// One line of a sale: a menu product launched by a user, with its quantity, price, complements, notes
/// and at most one discount or increase. Immutable: every edit gives a new line, checked whole.
///
/// A line launched before the current edit (read back from storage, or frozen when its counter sale went
/// to payment) refuses every content edit; it can only be removed.
class ProdutoLancadoEntity {
public:
    /// Every field, as storage and the screens' records carry them.
    struct Fields {
        QString id{};
        ProdutoEntity produto{};
        double quantidade = 1;
        std::vector<ComplementoLancadoEntity> complementos{};
        std::vector<ObservacaoProdutoLancadaEntity> observacoes{};
        bool lancadoPreviamente = true;   // a line loaded from elsewhere was launched before
        UsuarioPdvEntity lancadoPor{};
        bool removido = false;
        bool incidiuTaxa = false;   // the sale's fees count it
        std::optional<UsuarioPdvEntity> removidoPor{};
        SaleValue valorUnitario{};
        SaleValue valorUnitarioOriginal{};   // the price at launch, kept through manual price changes
        std::shared_ptr<const Discount> desconto{};
        std::shared_ptr<const Increase> acrescimo{};
        QDateTime dataLancamento{};
        std::optional<QDateTime> dataRemocao{};
        std::optional<QString> motivoRemocao{};
    };

    /// What copyWith replaces. A plain field left out keeps its value and can't be cleared; a given
    /// Optional replaces its field with its content, which may be nothing.
    struct Changes {
        std::optional<double> quantidade{};
        std::optional<std::vector<ComplementoLancadoEntity>> complementos{};
        std::optional<std::vector<ObservacaoProdutoLancadaEntity>> observacoes{};
        std::optional<bool> removido{};
        std::optional<UsuarioPdvEntity> removidoPor{};
        std::optional<SaleValue> valorUnitario{};
        std::optional<QDateTime> dataRemocao{};
        std::optional<Optional<std::shared_ptr<const Discount>>> desconto{};
        std::optional<Optional<std::shared_ptr<const Increase>>> acrescimo{};
        std::optional<Optional<QString>> motivoRemocao{};
    };

    /// One unit of the product at its catalogue price, launched now by `lancadoPor`. A negative price
    /// fails with "O valor da venda não pode ser negativo", one of 0.00 with "Valor do produto lançado
    /// tem que ser maior que 0".
    [[nodiscard]] static ProdutoLancadoEntity create(const Clock &clock, UsuarioPdvEntity lancadoPor,
                                                     ProdutoEntity produto);
    /// A line as stored or as carried by a record; checked as every new line is.
    [[nodiscard]] static ProdutoLancadoEntity load(Fields fields);

    [[nodiscard]] ProdutoLancadoEntity copyWith(Changes changes) const;

    /// A quantity of 0 or less becomes 1; one between 0 and 1 is refused.
    [[nodiscard]] ProdutoLancadoEntity modifyQuantity(double quantidade) const;
    /// A manual unit price; the price at launch stays.
    [[nodiscard]] ProdutoLancadoEntity setValorUnitario(double valor) const;
    /// Sets the discount and clears the increase; nothing clears both. Refused with "Produto não tem
    /// permissão para aplicar desconto" when the product takes no discount.
    [[nodiscard]] ProdutoLancadoEntity setDiscount(std::shared_ptr<const Discount> desconto) const;
    /// Sets the increase and clears the discount; nothing clears both. Refused with "Produto não tem
    /// permissão para aplicar acréscimo" when the product takes no increase.
    [[nodiscard]] ProdutoLancadoEntity setIncrease(std::shared_ptr<const Increase> acrescimo) const;
    /// The same complement through the same group gets one more unit; any other is appended.
    [[nodiscard]] ProdutoLancadoEntity addComplement(const ComplementoLancadoEntity &complemento) const;
    /// The entry of the same complement and group loses one unit, or goes when it had one.
    [[nodiscard]] ProdutoLancadoEntity popComplement(const ComplementoLancadoEntity &complemento) const;
    [[nodiscard]] ProdutoLancadoEntity addObservacao(const ObservacaoProdutoLancadaEntity &observacao) const;
    /// Replaces the note of the same id.
    [[nodiscard]] ProdutoLancadoEntity updateObservacao(const ObservacaoProdutoLancadaEntity &observacao) const;
    /// Drops the note of the same id.
    [[nodiscard]] ProdutoLancadoEntity removeObservacao(const ObservacaoProdutoLancadaEntity &observacao) const;
    /// Marked removed now by `usuario`; allowed on any line.
    [[nodiscard]] ProdutoLancadoEntity remover(const Clock &clock, UsuarioPdvEntity usuario,
                                               std::optional<QString> motivo) const;

    /// The subtotal with the discount and then the increase applied, each only when above 0.
    [[nodiscard]] SaleValue valorFinal() const;
    /// What the discount takes off the subtotal, measured alone.
    [[nodiscard]] SaleValue descontoAplicado() const;
    /// What the increase adds to the subtotal after the discount (a line loaded with both): the
    /// subtotal minus the discount plus this is valorFinal.
    [[nodiscard]] SaleValue acrescimoAplicado() const;
    /// "fixo" or "porcentagem"; nothing without a discount.
    [[nodiscard]] std::optional<QString> tipoDesconto() const;
    /// "fixo" or "porcentagem"; nothing without an increase.
    [[nodiscard]] std::optional<QString> tipoAcrescimo() const;

    /// Amounts and the quantity as doubles, dates in local time.
    [[nodiscard]] ProdutoLancadoEntityStruct toStruct() const;

    [[nodiscard]] const QString &id() const noexcept { return m_f.id; }
    [[nodiscard]] const ProdutoEntity &produto() const noexcept { return m_f.produto; }
    [[nodiscard]] double quantidade() const noexcept { return m_f.quantidade; }
    [[nodiscard]] const std::vector<ComplementoLancadoEntity> &complementos() const noexcept { return m_f.complementos; }
    [[nodiscard]] const std::vector<ObservacaoProdutoLancadaEntity> &observacoes() const noexcept {
        return m_f.observacoes;
    }
    [[nodiscard]] bool lancadoPreviamente() const noexcept { return m_f.lancadoPreviamente; }
    [[nodiscard]] const UsuarioPdvEntity &lancadoPor() const noexcept { return m_f.lancadoPor; }
    [[nodiscard]] bool removido() const noexcept { return m_f.removido; }
    [[nodiscard]] bool incidiuTaxa() const noexcept { return m_f.incidiuTaxa; }
    [[nodiscard]] const std::optional<UsuarioPdvEntity> &removidoPor() const noexcept { return m_f.removidoPor; }
    [[nodiscard]] const SaleValue &valorUnitario() const noexcept { return m_f.valorUnitario; }
    [[nodiscard]] const SaleValue &valorUnitarioOriginal() const noexcept { return m_f.valorUnitarioOriginal; }
    [[nodiscard]] const std::shared_ptr<const Discount> &desconto() const noexcept { return m_f.desconto; }
    [[nodiscard]] const std::shared_ptr<const Increase> &acrescimo() const noexcept { return m_f.acrescimo; }
    [[nodiscard]] const QDateTime &dataLancamento() const noexcept { return m_f.dataLancamento; }
    [[nodiscard]] const std::optional<QDateTime> &dataRemocao() const noexcept { return m_f.dataRemocao; }
    [[nodiscard]] const std::optional<QString> &motivoRemocao() const noexcept { return m_f.motivoRemocao; }

private:
    explicit ProdutoLancadoEntity(Fields fields);
    /// What the adjustments work on: the unit price times the quantity plus the complements, which do
    /// not multiply by the quantity.
    [[nodiscard]] SaleValue subtotal() const;
    void guardEdit(const char *action) const;

    Fields m_f;
};

} // namespace pdv
