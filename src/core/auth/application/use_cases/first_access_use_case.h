#pragma once

#include "shared/http/app_info_headers.h"
#include "shared/log/log_service.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AppFailure;
class AuthenticationGateway;
class CheckinGateway;
class SessionStore;

enum class FirstAccessFailureStep { prepareLogin, login, me, powersync, loadAppState, checkin, unexpected };

/// "FirstAccessFailureStep." followed by the value's name.
[[nodiscard]] QString toString(FirstAccessFailureStep step);
/// What the operator reads when the failure of that step carries no message of its own.
[[nodiscard]] QString defaultMessageForStep(FirstAccessFailureStep step);

struct FirstAccessResult {
    bool success = false;
    QString message;
    std::optional<FirstAccessFailureStep> step;

    [[nodiscard]] static FirstAccessResult ok();
    [[nodiscard]] static FirstAccessResult error(FirstAccessFailureStep step, QString message);
};

/// Binds this device to a terminal of the back office and opens its first session. Any failure leaves
/// the session cleared. Never throws.
class FirstAccessUseCase {
public:
    struct Collaborators {
        std::function<std::shared_ptr<AuthenticationGateway>()> makeAuthenticationGateway;
        std::function<std::shared_ptr<CheckinGateway>()> makeCheckinGateway;
        std::function<QCoro::Task<QString>()> manutencaoEnsureTerminalIdExists;
        std::function<QCoro::Task<>(QString)> saveTerminalId;
        std::function<QCoro::Task<QString>()> ensurePhysicalIdentifier;
        std::function<QCoro::Task<AppInfo>()> getAppInfo;
        std::function<QCoro::Task<DeviceInfo>()> getDeviceInfo;
        std::function<QCoro::Task<>()> disconnectPowerSync;
        std::function<QCoro::Task<>()> connectPowersync;
        std::function<QCoro::Task<>()> loadTovraAppState;
        /// Announces the login; the shared event bus when empty.
        std::function<void()> emitLoginSucceeded;
    };

    /// Empty gateway factories fall back to the installed ones.
    FirstAccessUseCase(SessionStore &session, Collaborators collaborators, std::optional<Logger> logger = {});

    [[nodiscard]] QCoro::Task<FirstAccessResult> execute(QString username, QString password,
                                                         std::optional<QString> codigoTerminal = std::nullopt);

private:
    [[nodiscard]] QCoro::Task<FirstAccessResult> runFrom(QString username, QString password,
                                                         std::optional<QString> codigoTerminal);
    void clearSessionAuth();
    [[nodiscard]] QCoro::Task<> closeSyncAfterFailure();
    [[nodiscard]] FirstAccessResult failureFrom(FirstAccessFailureStep step, const AppFailure &failure);
    [[nodiscard]] FirstAccessResult failureFrom(FirstAccessFailureStep step, const std::exception_ptr &error);

    SessionStore &m_session;
    Collaborators m_with;
    Logger m_logger;
};

} // namespace pdv
