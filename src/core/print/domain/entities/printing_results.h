#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"

#include <vector>

namespace pdv {

/// The outcome of one order-print dispatch: one entry per line and printer, and the lines that reached no
/// printer, settled so.
struct PrintingResults {
    std::vector<ProdutoPrintingEntity> failures{};
    std::vector<ProdutoPrintingEntity> successes{};
    std::vector<ProdutoPrintingEntity> semImpressora{};

    [[nodiscard]] bool isEmpty() const noexcept { return failures.empty() && successes.empty() && semImpressora.empty(); }
};

} // namespace pdv
