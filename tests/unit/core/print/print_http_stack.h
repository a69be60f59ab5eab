#pragma once

// The process-wide pieces of the authenticated client stack, installed for one test and removed after it.

#include "shared/http/app_info_headers.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/auth_retry_http_client.h"

#include <memory>

namespace pdv::test {

inline QCoro::Task<AppInfo> appInfoFixa() { co_return AppInfo{QStringLiteral("2.3.1"), QStringLiteral("41")}; }
inline QCoro::Task<DeviceInfo> deviceInfoFixo() {
    co_return DeviceInfo{QStringLiteral("CAIXA-01"), PlataformOptions::Windows};
}

class SharedHttpStack {
public:
    explicit SharedHttpStack(std::shared_ptr<SessionLoginGateway> login) {
        AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(&appInfoFixa, &deviceInfoFixo));
        SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(std::move(login)));
    }
    ~SharedHttpStack() {
        SessionReauthPolicy::installShared(nullptr);
        AppInfoHeadersProvider::installShared(nullptr);
    }
    SharedHttpStack(const SharedHttpStack &) = delete;
    SharedHttpStack &operator=(const SharedHttpStack &) = delete;
};

/// The session as the app frame keeps it: a token that a re-login replaces.
class TokenSession final : public PersistedAppState {
public:
    QString token = QStringLiteral("velho");
    [[nodiscard]] QString authToken() const override { return token; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

/// The session values that the accessors read, for one test.
class InstalledSession {
public:
    explicit InstalledSession(PersistedAppState &state) { installPersistedAppState(&state); }
    ~InstalledSession() { installPersistedAppState(nullptr); }
    InstalledSession(const InstalledSession &) = delete;
    InstalledSession &operator=(const InstalledSession &) = delete;
};

} // namespace pdv::test
