#pragma once

#include "shared/async/shared_result.h"
#include "shared/http/http_client.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace pdv {

/// What a re-login gives back: success, or the failure's message (for the log and for the requests that
/// waited on it).
struct SessionLoginOutcome {
    bool success = false;
    QString failureMessage;
    /// The re-login failed for want of a connection, not because the back office refused it.
    bool connectionFailure = false;
};

/// Logs in again with the stored credentials and terminal data and stores the new session token.
/// The authentication gateway implements it; it never throws.
class SessionLoginGateway {
public:
    virtual ~SessionLoginGateway() = default;
    [[nodiscard]] virtual QCoro::Task<SessionLoginOutcome> safeLogin() = 0;
};

/// One re-login at a time for the whole process: every request that meets 401 while one runs awaits
/// that same re-login. A request sent with the token that a re-login has since replaced (or failed to
/// replace) takes that re-login's outcome instead of starting another one: calls in flight together
/// under a revoked session make one login between them.
class SessionReauthPolicy {
public:
    /// Counts the re-logins that have ended; a request keeps the value it was sent under.
    using Epoch = quint64;

    explicit SessionReauthPolicy(std::shared_ptr<SessionLoginGateway> gateway);

    /// The outcome that answers a 401 to a request sent under `sentUnder`: that of a re-login which ended
    /// since, else that of the running one, else of a new one.
    [[nodiscard]] QFuture<SessionLoginOutcome> renewFor(Epoch sentUnder);
    [[nodiscard]] Epoch epoch() const { return m_epoch; }

    /// The process-wide instance; StateError until installShared has run.
    [[nodiscard]] static SessionReauthPolicy &shared();
    static void installShared(std::shared_ptr<SessionReauthPolicy> policy);

private:
    [[nodiscard]] QCoro::Task<SessionLoginOutcome> runReauth();

    std::shared_ptr<SessionLoginGateway> m_gateway;
    SharedResult<SessionLoginOutcome> m_inFlight;
    Epoch m_epoch = 0;
    SessionLoginOutcome m_lastOutcome;
};

/// The error of the requests that waited on a failed re-login: the re-login's own message, as a
/// connection failure when it could not reach the back office.
[[noreturn]] void throwRenewalFailure(const SessionLoginOutcome &outcome);

/// On an answer whose status is in the retry set, takes the shared re-login's outcome (Session-
/// ReauthPolicy::renewFor), then sends the request again once with "Bearer " and the new token. A failed
/// re-login fails the request with the re-login's error.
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
