#pragma once

#include "backend/api_requests/api_manager.h"

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace pdv {

class FFApiInterceptor;
using ApiInterceptors = std::vector<std::shared_ptr<FFApiInterceptor>>;

/// A step around every call of a group: may change the options before the call is sent and the answer
/// after it comes back.
class FFApiInterceptor {
public:
    /// Runs the whole chain again from the options the call started with, marked as the resend.
    using RetryOperation = std::function<QCoro::Task<ApiCallResponse>()>;

    virtual ~FFApiInterceptor() = default;

    /// The options to send; the base gives them unchanged.
    [[nodiscard]] virtual QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options);
    /// The answer to pass on; sent is what went out for it. The base gives the answer unchanged.
    [[nodiscard]] virtual QCoro::Task<ApiCallResponse> onResponse(ApiCallResponse response, ApiCallOptions sent,
                                                                  RetryOperation retry);

    /// Runs onRequest of each interceptor in order, sends through manager, then onResponse in reverse
    /// order. A failing onRequest ends the call with 400 and the body "", and nothing is sent.
    [[nodiscard]] static QCoro::Task<ApiCallResponse> makeApiCall(ApiCallOptions options, ApiInterceptors interceptors,
                                                                  ApiManager &manager);
};

/// Where a call group sends its calls: the request maker, through the group's interceptors when it has any.
class ApiCallChain {
public:
    explicit ApiCallChain(ApiManager &manager, ApiInterceptors interceptors = {});

    [[nodiscard]] QCoro::Task<ApiCallResponse> send(ApiCallOptions options) const;

private:
    ApiManager &m_manager;
    ApiInterceptors m_interceptors;
};

/// The interceptors of a back office group, in order: app headers over the process-wide provider,
/// re-login on 401 over the process-wide policy with getAuthToken, and the removal of empty body fields.
[[nodiscard]] ApiInterceptors makeBackOfficeInterceptors();

} // namespace pdv
