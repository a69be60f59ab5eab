#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <vector>

namespace pdv {

/// What of a sale has not gone to the kitchen yet: the quantities and complements added since the
/// events already stored. Decreases and removals never print.
class DeltaOrderPrintCalculator {
public:
    /// A complement prints only when more than this is left to print.
    static constexpr double complementoTolerance = 1e-9;

    /// The new lines in the sale's order. Within one event a line counts once at its largest quantity
    /// (the copies sent to several printers are one print); over events the quantities add up. Every
    /// line of the history counts, failed ones too: a failed ticket is reprinted by hand, not resent.
    [[nodiscard]] std::vector<ProdutoPrintingEntity>
    computeNewOrdersOnlyFromHistory(const VendaDomain &venda, const std::vector<OrderPrintingJobEntity> &history) const;
};

} // namespace pdv
