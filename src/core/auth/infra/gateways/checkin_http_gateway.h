#pragma once

#include "core/auth/domain/ports/checkin_gateway.h"
#include "core/auth/factories/auth_environment.h"

#include <memory>

namespace pdv {

class HttpClient;

/// The check-in at the back office, on the authenticated client stack (app headers, one re-login on 401).
class CheckinHttpGateway final : public CheckinGateway {
public:
    CheckinHttpGateway(QString baseUrl, AuthEnvironment environment, std::unique_ptr<HttpClient> client);
    ~CheckinHttpGateway() override;

    [[nodiscard]] QCoro::Task<> checkin() override;
    [[nodiscard]] QCoro::Task<CheckinResult> safeCheckin() override;

private:
    [[nodiscard]] QCoro::Task<> sendCheckin();

    QString m_baseUrl;
    AuthEnvironment m_env;
    std::unique_ptr<HttpClient> m_client;
    Logger m_logger;
};

} // namespace pdv
