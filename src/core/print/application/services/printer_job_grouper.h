#pragma once

#include "core/print/domain/entities/printer_job_group.h"

#include <vector>

namespace pdv {

/// Splits order-print events into one group per event and printer for the print history.
class PrinterJobGrouper {
public:
    /// Lines not yet dispatched form no group. Newest print first; an event without a print time counts
    /// as printed `now`.
    [[nodiscard]] static std::vector<PrinterJobGroup> groupJobsByPrinter(const std::vector<OrderPrintingJobEntity> &events,
                                                                         const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace pdv
