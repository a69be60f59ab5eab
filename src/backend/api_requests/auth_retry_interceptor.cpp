#include "backend/api_requests/auth_retry_interceptor.h"

#include "shared/http/auth_retry_http_client.h"
#include "shared/log/log_service.h"

#include <QFuture>
#include <qcorofuture.h>

namespace pdv {

AuthRetryInterceptor::AuthRetryInterceptor(PolicySource policy, QSet<int> retryStatuses, QByteArray authHeaderName,
                                           TokenSource tokenSource)
    : m_policy(std::move(policy)), m_retryStatuses(std::move(retryStatuses)),
      m_authHeaderName(std::move(authHeaderName)), m_tokenSource(std::move(tokenSource)) {}

QCoro::Task<ApiCallOptions> AuthRetryInterceptor::onRequest(ApiCallOptions options) {
    if (options.isResend) {
        const QString token = m_tokenSource();
        // Without a new token the resend keeps the header the call was made with.
        if (!token.isEmpty()) options.headers.set(m_authHeaderName, QByteArrayLiteral("Bearer ") + token.toUtf8());
    }
    co_return options;
}

QCoro::Task<ApiCallResponse> AuthRetryInterceptor::onResponse(ApiCallResponse response, ApiCallOptions sent,
                                                              RetryOperation retry) {
    if (sent.isResend || !m_retryStatuses.contains(response.statusCode())) co_return response;

    LogService::w(QStringLiteral("(API): ") + sent.callName + QStringLiteral(" → ") +
                  QString::number(response.statusCode()) + QStringLiteral("; renovando a sessão"));
    const QFuture<bool> renewal = m_policy().reauthenticate();
    const bool renewed = co_await renewal;
    if (!renewed) co_return response;

    QCoro::Task<ApiCallResponse> resend = retry();
    ApiCallResponse second = co_await std::move(resend);
    co_return second;
}

} // namespace pdv
