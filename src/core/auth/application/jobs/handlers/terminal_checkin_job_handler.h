#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "shared/log/log_service.h"

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class CheckinGateway;
class SessionStore;

/// The periodic check-in of the terminal (terminal_checkin). Only a lost connection reaches the engine,
/// which parks the job until the connection returns; any other failure waits for the next interval.
/// Without a stored session token nothing is sent.
class TerminalCheckinJobHandler final : public JobHandler {
public:
    using GatewayFactory = std::function<std::shared_ptr<CheckinGateway>()>;
    using SessionSource = std::function<const SessionStore &()>;

    /// Empty arguments use the installed factory and session.
    explicit TerminalCheckinJobHandler(GatewayFactory makeGateway = {}, std::optional<Logger> logger = {},
                                       SessionSource session = {});
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    GatewayFactory m_makeGateway;
    Logger m_logger;
    SessionSource m_session;
};

} // namespace pdv
