#pragma once

#include "shared/errors/app_failure.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

/// What a caller gives a login; whatever it leaves out is taken from the stored session and the device.
struct AuthenticationLoginArgs {
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> terminalId;
    std::optional<QString> codigoTerminal;
    std::optional<QString> identificadorFisico;
    std::optional<QString> versaoApk;
    std::optional<QString> modeloDispositivo;
    bool isFirstLogin = false;
};

struct AuthenticationLoginResponse {
    /// The terminal id found in the login answer, when it had one.
    std::optional<QString> terminalId;
};

struct AuthenticationMeResponse {
    QString empresaId;
};

class AuthenticationResult {
public:
    [[nodiscard]] static AuthenticationResult success(AuthenticationLoginResponse response);
    [[nodiscard]] static AuthenticationResult failure(AppFailure failure);

    bool success_ = false;
    std::optional<AuthenticationLoginResponse> response;
    std::optional<AppFailure> appFailure;

    [[nodiscard]] bool isSuccess() const { return success_; }
    /// The failure's message, or "Login realizado com sucesso".
    [[nodiscard]] QString message() const;
};

class AuthenticationMeResult {
public:
    [[nodiscard]] static AuthenticationMeResult success(AuthenticationMeResponse response);
    [[nodiscard]] static AuthenticationMeResult failure(AppFailure failure);

    bool success_ = false;
    std::optional<AuthenticationMeResponse> response;
    std::optional<AppFailure> appFailure;

    [[nodiscard]] bool isSuccess() const { return success_; }
    [[nodiscard]] QString message() const;
};

/// Logs the terminal in at the back office and reads the logged-in user's company.
class AuthenticationGateway {
public:
    virtual ~AuthenticationGateway() = default;
    /// Throws ApiError, ConnectionError or the answer's decoding error.
    [[nodiscard]] virtual QCoro::Task<AuthenticationLoginResponse> login(AuthenticationLoginArgs args = {}) = 0;
    /// Never throws.
    [[nodiscard]] virtual QCoro::Task<AuthenticationResult> safeLogin(AuthenticationLoginArgs args = {}) = 0;
    /// Throws ApiError or ConnectionError.
    [[nodiscard]] virtual QCoro::Task<AuthenticationMeResponse> me() = 0;
    /// Never throws.
    [[nodiscard]] virtual QCoro::Task<AuthenticationMeResult> safeMe() = 0;
};

} // namespace pdv
