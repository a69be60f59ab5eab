#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "shared/log/log_service.h"

#include <functional>
#include <memory>

namespace pdv {

class ImpressoesRecusadasDbRepository;
class OrderPrintingJobDbRepository;
class ReprintLogDbRepository;

/// Deletes the print events and reprint logs of closed sales, and the refused prints ended a week ago
/// (cleanup_printing_jobs).
class CleanupPrintingJobsHandler final : public JobHandler {
public:
    using EventsFactory = std::function<std::shared_ptr<OrderPrintingJobDbRepository>()>;
    using LogsFactory = std::function<std::shared_ptr<ReprintLogDbRepository>()>;
    using RecusadasFactory = std::function<std::shared_ptr<ImpressoesRecusadasDbRepository>()>;

    /// Logs through `logger`, the program's sink at info level when none is given.
    CleanupPrintingJobsHandler(EventsFactory makeEvents, LogsFactory makeLogs, std::optional<Logger> logger = {},
                               RecusadasFactory makeRecusadas = {});

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    EventsFactory m_makeEvents;
    LogsFactory m_makeLogs;
    Logger m_logger;
    RecusadasFactory m_makeRecusadas;
};

} // namespace pdv
