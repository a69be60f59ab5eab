/*
 * Holds the one installed environment of the process and builds the session gateways from it. Each
 * factory call reads the base URL and the environment anew, so the environment must be installed
 * first. The session login builds a gateway per call and reduces its result to an outcome for the
 * HTTP client's re-login.
 */
#include "core/auth/factories/auth_environment.h"

#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/infra/gateways/authentication_http_gateway.h"
#include "core/auth/infra/gateways/checkin_http_gateway.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"

namespace pdv {

namespace {

// Returns a reference to the pointer itself, so installing can replace it; the local static is
// created on first use.
std::shared_ptr<const AuthEnvironment> &installedAuthEnvironment() {
    static std::shared_ptr<const AuthEnvironment> instance;
    return instance;
}

std::unique_ptr<HttpClient> authPlainClient(const AuthEnvironment &environment) {
    return environment.plainClient ? environment.plainClient() : makeDefaultHttpClient();
}

} // namespace

void installAuthEnvironment(std::shared_ptr<const AuthEnvironment> environment) {
    installedAuthEnvironment() = std::move(environment);
}

// The reference does not keep the environment alive, so it must not be held across a later
// install.
const AuthEnvironment &authEnvironment() {
    const auto &installed = installedAuthEnvironment();
    if (!installed) throw StateError(QStringLiteral("AuthEnvironment não foi inicializado."));
    return *installed;
}

std::shared_ptr<AuthenticationGateway> makeAuthenticationGateway() {
    const QString baseUrl = Environment::get(QStringLiteral("BACKEND_BASE_URL"));
    const AuthEnvironment &environment = authEnvironment();
    // Without an attempts factory the gateway receives a null repository; a factory that throws
    // makes the whole build fail.
    auto attempts = environment.attempts ? environment.attempts() : nullptr;
    return std::make_shared<AuthenticationHttpGateway>(baseUrl, environment, std::move(attempts),
                                                       authPlainClient(environment));
}

std::shared_ptr<CheckinGateway> makeCheckinGateway() {
    const QString baseUrl = Environment::get(QStringLiteral("BACKEND_BASE_URL"));
    const AuthEnvironment &environment = authEnvironment();
    return std::make_shared<CheckinHttpGateway>(baseUrl, environment,
                                                makeAuthenticatedHttpClient(authPlainClient(environment)));
}

// Errors from building the gateway become an unsuccessful outcome instead of an exception.
QCoro::Task<SessionLoginOutcome> AuthenticationSessionLogin::safeLogin() {
    std::shared_ptr<AuthenticationGateway> gateway;
    QString buildFailure;
    try {
        gateway = makeAuthenticationGateway();
    } catch (const std::exception &error) {
        buildFailure = errorText(error);
    }
    // A null gateway means the build threw, so no request is sent and the error's text is the
    // message.
    if (!gateway) co_return SessionLoginOutcome{false, buildFailure};
    AuthenticationLoginArgs fromStoredSession;
    const AuthenticationResult result = co_await gateway->safeLogin(std::move(fromStoredSession));
    if (result.isSuccess()) co_return SessionLoginOutcome{true, QString(), false};
    // Only Connection and Timeout count as unreachable; a failure of any other kind gives false.
    const bool unreachable = result.appFailure && (result.appFailure->kind() == AppFailure::Kind::Connection ||
                                                   result.appFailure->kind() == AppFailure::Kind::Timeout);
    co_return SessionLoginOutcome{false, result.message(), unreachable};
}

} // namespace pdv
