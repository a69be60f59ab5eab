#include "backend/api_requests/auth_retry_interceptor.h"

#include "shared/http/auth_retry_http_client.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QFuture>
#include <qcorofuture.h>

namespace pdv {

AuthRetryInterceptor::AuthRetryInterceptor(PolicySource policy, QSet<int> retryStatuses, QByteArray authHeaderName,
                                           TokenSource tokenSource)
    : m_policy(std::move(policy)), m_retryStatuses(std::move(retryStatuses)),
      m_authHeaderName(std::move(authHeaderName)), m_tokenSource(std::move(tokenSource)) {}

QCoro::Task<ApiCallOptions> AuthRetryInterceptor::onRequest(ApiCallOptions options) {
    if (!options.isResend) {
        // Which re-logins had ended when the call left: a 401 to it is then answered by any that ends later.
        try {
            options.reauthEpoch = m_policy().epoch();
        } catch (const std::exception &) {
            options.reauthEpoch.reset();   // no policy yet: a 401 will say so
        }
    }
    // Every send, the first too, carries the session's token of now: a call built with a token that a
    // re-login has since replaced would meet 401 and start a re-login of its own. Without a token the call
    // keeps the header it was made with; a call made without one gets one only on its resend.
    const QString token = m_tokenSource();
    if (!token.isEmpty() && (options.isResend || options.headers.contains(m_authHeaderName))) {
        options.headers.set(m_authHeaderName, QByteArrayLiteral("Bearer ") + token.toUtf8());
    }
    co_return options;
}

QCoro::Task<ApiCallResponse> AuthRetryInterceptor::onResponse(ApiCallResponse response, ApiCallOptions sent,
                                                              RetryOperation retry) {
    if (sent.isResend || !m_retryStatuses.contains(response.statusCode())) co_return response;

    LogService::w(QStringLiteral("(API): ") + sent.callName + QStringLiteral(" → ") +
                  QString::number(response.statusCode()) + QStringLiteral("; renovando a sessão"));
    SessionReauthPolicy &policy = m_policy();
    const QFuture<SessionLoginOutcome> renewal = policy.renewFor(sent.reauthEpoch.value_or(policy.epoch()));
    const SessionLoginOutcome outcome = co_await renewal;
    if (!outcome.success) {
        // Every call that waited on the failed re-login fails with its error, in the form the calls read.
        Json body = Json::object();
        body["message"] = outcome.failureMessage.toStdString();
        co_return ApiCallResponse(response.statusCode(), body);
    }

    QCoro::Task<ApiCallResponse> resend = retry();
    ApiCallResponse second = co_await std::move(resend);
    co_return second;
}

} // namespace pdv
