#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"

#include <vector>

namespace pdv {

/// The outcome of one order-print dispatch: one entry per line and printer.
struct PrintingResults {
    std::vector<ProdutoPrintingEntity> failures{};
    std::vector<ProdutoPrintingEntity> successes{};

    [[nodiscard]] bool isEmpty() const noexcept { return failures.empty() && successes.empty(); }
};

} // namespace pdv
