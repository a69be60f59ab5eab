#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"

#include <qcorotask.h>

namespace pdv {

/// Where order-print events are stored: this terminal's database or the table-sharing server.
class PrintingJobsRepository {
public:
    virtual ~PrintingJobsRepository() = default;
    /// Stores the event and gives it back as stored.
    [[nodiscard]] virtual QCoro::Task<OrderPrintingJobEntity> createPrintEvent(OrderPrintingJobEntity event) = 0;
};

} // namespace pdv
