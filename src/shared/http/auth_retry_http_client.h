#pragma once

#include "shared/async/shared_result.h"
#include "shared/http/http_client.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace pdv {

/// What a re-login gives back: success, or the failure's message for the log.
struct SessionLoginOutcome {
    bool success = false;
    QString failureMessage;
};

/// Logs in again with the stored credentials and terminal data and stores the new session token.
/// The authentication gateway implements it; it never throws.
class SessionLoginGateway {
public:
    virtual ~SessionLoginGateway() = default;
    [[nodiscard]] virtual QCoro::Task<SessionLoginOutcome> safeLogin() = 0;
};

/// One re-login at a time for the whole process: every request that meets 401 while one runs awaits
/// that same re-login.
class SessionReauthPolicy {
public:
    explicit SessionReauthPolicy(std::shared_ptr<SessionLoginGateway> gateway);

    /// True when the re-login succeeded.
    [[nodiscard]] QFuture<bool> reauthenticate();

    /// The process-wide instance; StateError until installShared has run.
    [[nodiscard]] static SessionReauthPolicy &shared();
    static void installShared(std::shared_ptr<SessionReauthPolicy> policy);

private:
    [[nodiscard]] QCoro::Task<bool> runReauth();

    std::shared_ptr<SessionLoginGateway> m_gateway;
    SharedResult<bool> m_inFlight;
};

/// On an answer whose status is in the retry set, runs the shared re-login, then sends the request
/// again once with "Bearer " and the new token. A failed re-login returns the first answer.
class AuthRetryHttpClient final : public HttpClient {
public:
    using TokenProvider = std::function<QString()>;

    AuthRetryHttpClient(std::unique_ptr<HttpClient> inner, SessionReauthPolicy &policy,
                        QSet<int> retryStatuses = {401}, QByteArray authHeaderName = QByteArrayLiteral("Authorization"),
                        TokenProvider tokenProvider = {});

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

private:
    [[nodiscard]] HttpRequest resendOf(const HttpRequest &snapshot, const QString &freshToken) const;

    std::unique_ptr<HttpClient> m_inner;
    SessionReauthPolicy &m_policy;
    QSet<int> m_retryStatuses;
    QByteArray m_authHeaderName;
    TokenProvider m_tokenProvider;
};

/// The stack of the gateways that send the session's bearer token: re-login on 401 over the app
/// headers over the plain client, with the process-wide provider and policy and getAuthToken.
[[nodiscard]] std::unique_ptr<HttpClient> makeAuthenticatedHttpClient(std::unique_ptr<HttpClient> plain);

} // namespace pdv
