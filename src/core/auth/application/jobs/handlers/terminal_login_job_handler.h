#pragma once

#include "core/job/domain/ports/job_handler.h"
#include "shared/log/log_service.h"

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AuthenticationGateway;
class SessionStore;

/// The periodic login with the stored credentials (terminal_login). Only a lost connection reaches the
/// engine; a rejected login is tried again at the next interval.
class TerminalLoginJobHandler final : public JobHandler {
public:
    using GatewayFactory = std::function<std::shared_ptr<AuthenticationGateway>()>;
    using SessionSource = std::function<SessionStore &()>;

    /// Empty arguments use the installed factory and session.
    explicit TerminalLoginJobHandler(GatewayFactory makeGateway = {}, SessionSource session = {},
                                     std::optional<Logger> logger = {});
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    GatewayFactory m_makeGateway;
    SessionSource m_session;
    Logger m_logger;
};

} // namespace pdv
