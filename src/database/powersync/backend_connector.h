#pragma once

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class HttpClient;
class SyncDatabase;
struct HttpResponse;

/// Where the sync client streams from and the token it shows there.
struct PowerSyncCredentials {
    QString endpoint;
    QString token;
};

/// What the sync client needs from the program: credentials at each (re)connect, and the upload of the
/// queued local changes.
class PowerSyncBackendConnector {
public:
    virtual ~PowerSyncBackendConnector() = default;
    [[nodiscard]] virtual QCoro::Task<PowerSyncCredentials> fetchCredentials() = 0;
    /// Uploads the oldest queued transaction and completes it; a failure leaves it queued.
    [[nodiscard]] virtual QCoro::Task<> uploadData(SyncDatabase &database) = 0;
};

/// The stored login of the terminal's user.
struct AuthCredentials {
    QString username;
    QString password;
};

/// Gets sync tokens from the back office with the terminal's stored login, and sends local changes to
/// its "/powersync/sync-updates" endpoint.
class BackendPowersyncConnector final : public PowerSyncBackendConnector {
public:
    struct Addresses {
        QString powerSyncEndpoint;
        QString backendBaseUrl;
        QString authUri;
    };
    using CredentialsSource = std::function<AuthCredentials()>;
    using TerminalIdSource = std::function<QCoro::Task<QString>()>;

    /// Reads POWERSYNC_SERVICE, BACKEND_BASE_URL and POWERSYNC_AUTH_URL from the loaded environment.
    [[nodiscard]] static Addresses addressesFromEnvironment();

    /// http is a plain client: neither the app's headers nor the re-login belong on these two calls.
    BackendPowersyncConnector(Addresses addresses, std::shared_ptr<HttpClient> http, CredentialsSource credentials,
                              TerminalIdSource terminalId);
    ~BackendPowersyncConnector() override;

    [[nodiscard]] QCoro::Task<PowerSyncCredentials> fetchCredentials() override;
    [[nodiscard]] QCoro::Task<> fetchToken();
    [[nodiscard]] QCoro::Task<> uploadData(SyncDatabase &database) override;

private:
    /// One POST of a transaction's changes with the token stored now.
    [[nodiscard]] QCoro::Task<HttpResponse> sendChanges(QByteArray payload, QByteArray idempotencyKey);

    Addresses m_addresses;
    std::shared_ptr<HttpClient> m_http;
    CredentialsSource m_credentials;
    TerminalIdSource m_terminalId;
    std::optional<QString> m_token;
};

} // namespace pdv
