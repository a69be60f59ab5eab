#pragma once

#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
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
class HttpClient;
class RequestAttemptsRepository;
class SessionStore;

/// What the session gateways need from the layers above the core: the stored session, the device's
/// identity and the local attempt log. The app's start-up installs it once.
struct AuthEnvironment {
    SessionStore *session = nullptr;
    const Clock *clock = nullptr;
    std::function<QCoro::Task<QString>()> physicalIdentifier;
    std::function<QCoro::Task<AppInfo>()> appInfo;
    std::function<QCoro::Task<DeviceInfo>()> deviceInfo;
    /// The terminal's id, known before its context is loaded (a login may be due first); throws while unknown.
    std::function<QString()> terminalId;
    /// Throws the database service's StateError while the database is closed.
    std::function<std::shared_ptr<RequestAttemptsRepository>()> attempts;
    /// The platform's plain client; the default one when empty.
    std::function<std::unique_ptr<HttpClient>()> plainClient;
    /// Where the gateways' lines go; the shared logger when empty.
    std::optional<Logger> logger;
};

/// Replaces the installed environment (an empty one uninstalls).
void installAuthEnvironment(std::shared_ptr<const AuthEnvironment> environment);
/// StateError "AuthEnvironment não foi inicializado." until installAuthEnvironment has run.
[[nodiscard]] const AuthEnvironment &authEnvironment();

/// A new authentication gateway over BACKEND_BASE_URL; fails while the configuration is not loaded or the
/// database is closed.
[[nodiscard]] std::shared_ptr<AuthenticationGateway> makeAuthenticationGateway();
/// A new check-in gateway over BACKEND_BASE_URL, on the authenticated client stack.
[[nodiscard]] std::shared_ptr<CheckinGateway> makeCheckinGateway();

/// The re-login of the authenticated client stack: safeLogin with nothing given, on a new gateway each time.
class AuthenticationSessionLogin final : public SessionLoginGateway {
public:
    [[nodiscard]] QCoro::Task<SessionLoginOutcome> safeLogin() override;
};

} // namespace pdv
