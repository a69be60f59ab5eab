#pragma once

#include "core/auth/domain/policies/session_policies.h"
#include "shared/log/log_service.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AuthenticationGateway;
class CheckinGateway;
class Clock;
class SessionStore;

enum class EnsureValidSessionFailureStep { missingToken, loadAppState, login, powersync, checkin, unexpected };

/// "EnsureValidSessionFailureStep." followed by the value's name.
[[nodiscard]] QString toString(EnsureValidSessionFailureStep step);

struct EnsureValidSessionResult {
    bool success = false;
    QString message;
    bool shouldNavigateToOnboarding = false;
    std::optional<EnsureValidSessionFailureStep> step;
    /// The back office did not answer, or the sync brought nothing, while the local copy still waits for the
    /// terminal's rows: nothing the operator can do but wait, and validating again once it answers goes on.
    bool awaitsBackOffice = false;

    [[nodiscard]] static EnsureValidSessionResult ok();
    [[nodiscard]] static EnsureValidSessionResult error(EnsureValidSessionFailureStep step, QString message,
                                                        bool shouldNavigateToOnboarding = false);
};

/// Brings an already set-up terminal to a usable session each time the home page opens: a stored token,
/// the terminal context, a fresh login when the last one is old, the sync connection and a fresh check-in
/// when the last one is old. Never throws.
class EnsureValidSessionUseCase {
public:
    struct Collaborators {
        std::function<std::shared_ptr<AuthenticationGateway>()> makeAuthenticationGateway;
        std::function<std::shared_ptr<CheckinGateway>()> makeCheckinGateway;
        std::function<QCoro::Task<>()> connectPowersync;
        std::function<QCoro::Task<>()> loadTovraAppState;
    };

    /// Empty gateway factories fall back to the installed ones.
    EnsureValidSessionUseCase(SessionStore &session, const Clock &clock, Collaborators collaborators,
                              std::optional<Logger> logger = {});

    [[nodiscard]] QCoro::Task<EnsureValidSessionResult> execute();

private:
    [[nodiscard]] QCoro::Task<EnsureValidSessionResult> runSteps();

    SessionStore &m_session;
    const Clock &m_clock;
    Collaborators m_with;
    SessionLoginPolicy m_loginPolicy;
    SessionCheckinPolicy m_checkinPolicy;
    Logger m_logger;
};

} // namespace pdv
