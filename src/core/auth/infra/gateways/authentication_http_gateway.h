#pragma once

#include "core/auth/domain/entities/request_attempt_entity.h"
#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/factories/auth_environment.h"
#include "shared/errors/errors.h"

#include <memory>

namespace pdv {

class HttpClient;
class RequestAttemptsRepository;

/// A login answer that is neither empty nor a JSON object.
class LoginAnswerFormatError : public PdvError {
public:
    using PdvError::PdvError;
};

/// Login and current user at the back office, on a plain client: the login request must not carry the
/// session's headers, and a 401 there means wrong credentials, not an expired session.
class AuthenticationHttpGateway final : public AuthenticationGateway {
public:
    AuthenticationHttpGateway(QString baseUrl, AuthEnvironment environment,
                              std::shared_ptr<RequestAttemptsRepository> attempts, std::unique_ptr<HttpClient> client);
    ~AuthenticationHttpGateway() override;

    [[nodiscard]] QCoro::Task<AuthenticationLoginResponse> login(AuthenticationLoginArgs args = {}) override;
    [[nodiscard]] QCoro::Task<AuthenticationResult> safeLogin(AuthenticationLoginArgs args = {}) override;
    [[nodiscard]] QCoro::Task<AuthenticationMeResponse> me() override;
    [[nodiscard]] QCoro::Task<AuthenticationMeResult> safeMe() override;

    struct ResolvedLoginParams {
        QString username;
        QString password;
        std::optional<QString> terminalId;
        std::optional<QString> codigoTerminal;
        QString identificadorFisico;
        QString versaoApk;
        QString modeloDispositivo;
    };

private:
    [[nodiscard]] QCoro::Task<ResolvedLoginParams> resolveLoginParams(AuthenticationLoginArgs args);
    [[nodiscard]] QCoro::Task<AuthenticationLoginResponse> sendLogin(AuthenticationLoginArgs args);
    [[nodiscard]] QCoro::Task<AuthenticationMeResponse> sendMe();
    /// Never fails the caller: a failing write is only logged.
    [[nodiscard]] QCoro::Task<> record(RequestAttemptEntity attempt);
    [[nodiscard]] const Logger &logger() const { return m_logger; }

    QString m_baseUrl;
    AuthEnvironment m_env;
    std::shared_ptr<RequestAttemptsRepository> m_attempts;
    std::unique_ptr<HttpClient> m_client;
    Logger m_logger;
};

} // namespace pdv
