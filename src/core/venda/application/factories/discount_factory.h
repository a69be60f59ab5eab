#pragma once

#include "core/venda/domain/ports/discount.h"

#include <QString>

#include <memory>
#include <optional>

namespace pdv {

/// Builds discounts from their kind text: as the operator types them, or as records and rows store them.
class DiscountFactory {
public:
    /// "porcentagem" takes `typed` in percent (12.5 for 12.5 %), "fixo" as an amount; any other kind,
    /// compared exactly and case-sensitively, gives nullptr and builds nothing. The constructors' refusals
    /// pass through.
    [[nodiscard]] static std::shared_ptr<const Discount> createOrNull(const QString &tipo, double typed);
    /// As createOrNull, but a percentage is stored as its fraction (0.1 for 10 %) and an absent kind gives
    /// nullptr. A known kind without a value fails with MissingFieldError.
    [[nodiscard]] static std::shared_ptr<const Discount> loadOrNull(const std::optional<QString> &tipo,
                                                                    std::optional<double> stored);
};

} // namespace pdv
