#pragma once

#include "core/print/domain/entities/printing_results.h"

#include <qcorotask.h>

namespace pdv {

/// Sends the lines of an order-print event to the printers their products are routed to and says, per
/// printer, which lines went out. Never fails: every problem is a failed line.
class OrderPrintDispatcher {
public:
    virtual ~OrderPrintDispatcher() = default;
    [[nodiscard]] virtual QCoro::Task<PrintingResults> dispatch(OrderPrintingJobEntity event) = 0;
};

} // namespace pdv
