#pragma once

#include "core/taxas/domain/entities/taxa_entity.h"
#include "core/taxas/services/taxa_calculator_strategy.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace pdv {

class Clock;

/// A catalogue fee launched on a sale, with its calculator and units. Immutable. An entry stays valid
/// while it has no removal time; removed entries of a stored sale stay in it, marked.
class TaxaLancadaEntity {
public:
    /// Every field, as storage and the screens' records carry them.
    struct Fields {
        QString id{};
        QString vendaId{};
        QString taxaId{};
        QString nome{};
        std::shared_ptr<const TaxaCalculatorStrategy> calculator{};
        int quantidade = 1;   // 0 on an entry taken off unit by unit
        bool lancadaPreviamente = false;
        bool lancadoAutomatico = false;   // launched by the sale itself, as the catalogue fee asks
        QString lancadoPorId{};
        std::optional<QString> removidoPorId{};
        QDateTime dataLancamento{};
        std::optional<QDateTime> dataRemocao{};
    };

    /// What copyWith replaces; a field left out keeps its value.
    struct Changes {
        std::optional<int> quantidade{};
        std::optional<QString> lancadoPorId{};
        std::optional<QString> removidoPorId{};
        std::optional<QDateTime> dataRemocao{};
    };

    /// Needs a calculator.
    explicit TaxaLancadaEntity(Fields fields);

    /// One unit of the fee, launched now.
    [[nodiscard]] static TaxaLancadaEntity create(const Clock &clock, QString lancadoPorId, const TaxaEntity &taxa,
                                                  std::shared_ptr<const TaxaCalculatorStrategy> calculator,
                                                  QString vendaId);

    [[nodiscard]] TaxaLancadaEntity copyWith(Changes changes) const;

    /// What the fee charges on the sum of the taxable lines: (apply(base) − base) × units. A fixed fee
    /// charges its amount per unit whatever the base.
    [[nodiscard]] SaleValue valorCalculado(const SaleValue &base) const;

    [[nodiscard]] TipoTaxa tipo() const { return m_f.calculator->tipoTaxa(); }
    /// The fraction of a percentual fee, the amount of a fixed one, as the catalogue gave it.
    [[nodiscard]] double valor() const { return m_f.calculator->valor(); }

    [[nodiscard]] const QString &id() const noexcept { return m_f.id; }
    [[nodiscard]] const QString &vendaId() const noexcept { return m_f.vendaId; }
    [[nodiscard]] const QString &taxaId() const noexcept { return m_f.taxaId; }
    [[nodiscard]] const QString &nome() const noexcept { return m_f.nome; }
    [[nodiscard]] const std::shared_ptr<const TaxaCalculatorStrategy> &calculator() const noexcept {
        return m_f.calculator;
    }
    [[nodiscard]] int quantidade() const noexcept { return m_f.quantidade; }
    [[nodiscard]] bool lancadaPreviamente() const noexcept { return m_f.lancadaPreviamente; }
    [[nodiscard]] bool lancadoAutomatico() const noexcept { return m_f.lancadoAutomatico; }
    [[nodiscard]] const QString &lancadoPorId() const noexcept { return m_f.lancadoPorId; }
    [[nodiscard]] const std::optional<QString> &removidoPorId() const noexcept { return m_f.removidoPorId; }
    [[nodiscard]] const QDateTime &dataLancamento() const noexcept { return m_f.dataLancamento; }
    [[nodiscard]] const std::optional<QDateTime> &dataRemocao() const noexcept { return m_f.dataRemocao; }

private:
    Fields m_f;
};

} // namespace pdv
