#pragma once

#include "backend/api_requests/api_interceptor.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

namespace pdv {

class SessionReauthPolicy;

/// Renews the session once when a call is answered with a retry status and sends the call again with
/// "Bearer " and the new token. The retry state travels with the call (its resend is marked), so calls
/// of one group in flight together never change each other's headers; each is resent at most once.
class AuthRetryInterceptor final : public FFApiInterceptor {
public:
    /// Gives the policy when a renewal is needed.
    using PolicySource = std::function<SessionReauthPolicy &()>;
    using TokenSource = std::function<QString()>;

    AuthRetryInterceptor(PolicySource policy, QSet<int> retryStatuses, QByteArray authHeaderName,
                         TokenSource tokenSource);

    [[nodiscard]] QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options) override;
    [[nodiscard]] QCoro::Task<ApiCallResponse> onResponse(ApiCallResponse response, ApiCallOptions sent,
                                                          RetryOperation retry) override;

private:
    PolicySource m_policy;
    QSet<int> m_retryStatuses;
    QByteArray m_authHeaderName;
    TokenSource m_tokenSource;
};

} // namespace pdv
