#pragma once

#include "core/print/application/services/delta_order_print_calculator.h"

#include <functional>

namespace pdv {

/// The sale's order number: a counter sale's senha; table sales have none.
[[nodiscard]] std::optional<QString> senhaDaVenda(const VendaDomain &venda);

/// Wraps the new lines of a sale into an order-print event with the sale's header data.
class OrderPrintingGenerator {
public:
    /// Makes event ids; a new version-4 UUID each by default.
    using IdSource = std::function<QString()>;

    explicit OrderPrintingGenerator(DeltaOrderPrintCalculator calculator = {}, IdSource newId = {});

    /// A new event with the sale's lines not printed yet, not stored (no dataImpressao); it may hold no line.
    [[nodiscard]] OrderPrintingJobEntity generate(const VendaDomain &venda,
                                                  const std::vector<OrderPrintingJobEntity> &history) const;

private:
    DeltaOrderPrintCalculator m_calculator;
    IdSource m_newId;
};

} // namespace pdv
