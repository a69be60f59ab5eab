#pragma once

#include "backend/api_requests/api_manager.h"
#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/network_http_client.h"

#include <QFuture>
#include <qcorofuture.h>

#include <memory>

namespace pdv::test {

/// A request maker over the platform client whose time-out runs on virtual time.
struct ManagerFixture {
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    ApiManager manager{std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time)};
};

inline QCoro::Task<AppInfo> fixedAppInfo() { co_return AppInfo{QStringLiteral("2.3.1"), QStringLiteral("41")}; }
inline QCoro::Task<DeviceInfo> fixedDeviceInfo() {
    co_return DeviceInfo{QStringLiteral("CAIXA-01"), PlataformOptions::Windows};
}
inline AppInfoHeadersProvider makeFixedProvider() { return AppInfoHeadersProvider(&fixedAppInfo, &fixedDeviceInfo); }

/// Logs in again by storing the next token; a gate holds the login until a test opens it.
class FakeLoginGateway final : public SessionLoginGateway {
public:
    explicit FakeLoginGateway(QString &token) : m_token(token) {}

    QFuture<void> gate = QtFuture::makeReadyFuture();
    bool succeeds = true;
    QString nextToken = QStringLiteral("novo");
    int logins = 0;

    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        ++logins;
        const QFuture<void> open = gate;
        co_await open;
        if (!succeeds) co_return SessionLoginOutcome{false, QStringLiteral("Usuário ou senha inválidos.")};
        m_token = nextToken;
        co_return SessionLoginOutcome{true, {}};
    }

private:
    QString &m_token;
};

/// The body of a recorded request, parsed.
inline Json bodyOf(const FakeHttpServer::Request &request) { return Json::parse(request.body.toStdString()); }

} // namespace pdv::test
