#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "shared/log/log_service.h"

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class CheckinGateway;

/// The periodic check-in of the terminal (terminal_checkin). Only a lost connection reaches the engine,
/// which parks the job until the connection returns; any other failure waits for the next interval.
class TerminalCheckinJobHandler final : public JobHandler {
public:
    using GatewayFactory = std::function<std::shared_ptr<CheckinGateway>()>;

    /// An empty factory uses the installed one.
    explicit TerminalCheckinJobHandler(GatewayFactory makeGateway = {}, std::optional<Logger> logger = {});
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    GatewayFactory m_makeGateway;
    Logger m_logger;
};

} // namespace pdv
