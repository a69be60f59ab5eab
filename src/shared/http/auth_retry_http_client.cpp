/*
 * Sends a request with the current session token and, when the answer has one of the retry
 * statuses, renews the login and sends it once more. The client keeps a snapshot of the request
 * and the epoch it left under; the policy compares that epoch with its own to tell whether a
 * re-login has finished since. Each finished re-login, successful or not, stores its outcome and
 * advances the epoch. Clients sharing a policy therefore share its outcomes.
 */
#include "shared/http/auth_retry_http_client.h"

#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/app_info_headers.h"
#include "shared/log/log_service.h"

#include <qcorofuture.h>

namespace pdv {

SessionReauthPolicy::SessionReauthPolicy(std::shared_ptr<SessionLoginGateway> gateway)
    : m_gateway(std::move(gateway)) {}

QFuture<SessionLoginOutcome> SessionReauthPolicy::renewFor(Epoch sentUnder) {
    // A re-login that ended after the request left already dealt with the token the request carried.
    if (sentUnder < m_epoch) return QtFuture::makeReadyFuture(m_lastOutcome);
    return m_inFlight.run([this] { return runReauth(); });
}

QCoro::Task<SessionLoginOutcome> SessionReauthPolicy::runReauth() {
    LogService::w(QStringLiteral("(AUTH RETRY) sessão expirada; renovando o login"));
    SessionLoginOutcome outcome;
    try {
        outcome = co_await m_gateway->safeLogin();
    } catch (const std::exception &error) {
        // An exception becomes a failed outcome, so the steps below still record it and advance
        // the epoch.
        outcome = SessionLoginOutcome{false, errorText(error), false};
    }
    if (outcome.success) {
        LogService::i(QStringLiteral("(AUTH RETRY) sessão renovada"));
    } else {
        LogService::e(QStringLiteral("(AUTH RETRY) falha ao renovar a sessão: ") + outcome.failureMessage);
    }
    // No suspension lies between these two steps, so whoever sees the new epoch also finds its
    // outcome. A failure counts too: requests sent before it fail with the same message, while one
    // sent later may try the login again.
    m_lastOutcome = outcome;
    ++m_epoch;
    co_return outcome;
}

void throwRenewalFailure(const SessionLoginOutcome &outcome) {
    const QString message = outcome.failureMessage.isEmpty()
                                ? QStringLiteral("Sessão expirada. Faça login novamente.")
                                : outcome.failureMessage;
    // Kept apart from the 401 so that a lost connection is not reported as an expired session.
    if (outcome.connectionFailure) throw ConnectionError(message);
    throw ApiError(message, 401);
}

namespace {
std::shared_ptr<SessionReauthPolicy> &sharedPolicy() {
    static std::shared_ptr<SessionReauthPolicy> instance;
    return instance;
}
} // namespace

SessionReauthPolicy &SessionReauthPolicy::shared() {
    if (!sharedPolicy()) throw StateError(QStringLiteral("SessionReauthPolicy não foi inicializado."));
    return *sharedPolicy();
}

void SessionReauthPolicy::installShared(std::shared_ptr<SessionReauthPolicy> policy) {
    sharedPolicy() = std::move(policy);
}

AuthRetryHttpClient::AuthRetryHttpClient(std::unique_ptr<HttpClient> inner, SessionReauthPolicy &policy,
                                         QSet<int> retryStatuses, QByteArray authHeaderName,
                                         TokenProvider tokenProvider)
    : m_inner(std::move(inner)), m_policy(policy), m_retryStatuses(std::move(retryStatuses)),
      m_authHeaderName(std::move(authHeaderName)),
      m_tokenProvider(tokenProvider ? std::move(tokenProvider) : TokenProvider(&getAuthToken)) {}

HttpRequest AuthRetryHttpClient::resendOf(const HttpRequest &snapshot, const QString &freshToken) const {
    HttpRequest resend = snapshot;
    // Without a fresh token the snapshot is repeated unchanged. Otherwise the old header is
    // removed first, so that the request doesn't carry two tokens.
    if (!freshToken.isEmpty()) {
        resend.headers.remove(m_authHeaderName);
        resend.headers.add(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + freshToken.toUtf8());
    }
    return resend;
}

QCoro::Task<HttpResponse> AuthRetryHttpClient::send(HttpRequest request) {
    // The snapshot: the whole encoded body and the headers without a length, ready to be sent twice.
    request.headers.remove("content-length");
    // A request goes with the session's token of now, not the one its handler was built with: after a
    // re-login, a call made with the replaced token would meet 401 and start a re-login of its own.
    const QString current = m_tokenProvider();
    // A request built without the authentication header gets none here, and an empty session token
    // leaves the request's own header in place.
    if (!current.isEmpty() && request.headers.contains(m_authHeaderName)) {
        request.headers.remove(m_authHeaderName);
        request.headers.add(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + current.toUtf8());
    }
    const HttpRequest snapshot = std::move(request);

    // Read before the send and with no suspension since the token was read, so the two belong
    // together. Read after the answer, it could already be the new epoch, and a 401 caused by the
    // old token would start a needless re-login.
    const SessionReauthPolicy::Epoch sentUnder = m_policy.epoch();
    // The inner client receives a copy, so the snapshot stays whole for the second send.
    HttpResponse first = co_await m_inner->send(snapshot);
    if (!m_retryStatuses.contains(first.statusCode)) co_return first;

    const QFuture<SessionLoginOutcome> reauth = m_policy.renewFor(sentUnder);
    const SessionLoginOutcome renewal = co_await reauth;
    if (!renewal.success) throwRenewalFailure(renewal);

    // The token is asked for again because the renewal may have replaced the one read above.
    const HttpRequest resend = resendOf(snapshot, m_tokenProvider());
    // This answer is returned whatever its status: a second 401 goes to the caller, which limits
    // each call to two sends.
    co_return co_await m_inner->send(resend);
}

void AuthRetryHttpClient::close() { m_inner->close(); }

std::unique_ptr<HttpClient> makeAuthenticatedHttpClient(std::unique_ptr<HttpClient> plain) {
    // The header client sits inside the retry client, so the first send and the resend both pass
    // through it. Both shared instances must be installed before this runs, or shared() throws
    // StateError, and they must outlive the client, which refers to them.
    auto withHeaders = std::make_unique<AppInfoHeadersHttpClient>(std::move(plain), AppInfoHeadersProvider::shared());
    return std::make_unique<AuthRetryHttpClient>(std::move(withHeaders), SessionReauthPolicy::shared(),
                                                 QSet<int>{401}, QByteArrayLiteral("Authorization"), &getAuthToken);
}

} // namespace pdv
