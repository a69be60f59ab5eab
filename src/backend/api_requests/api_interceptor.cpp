/*
 * Wraps a call in a chain of interceptors: the options pass forward through onRequest, the manager
 * sends them, and the answer passes back through onResponse in reverse. ApiCallChain::send picks
 * that path, or the bare manager when its list is empty. The retry handed to onResponse enters the
 * same path again from the untouched options.
 */
#include "backend/api_requests/api_interceptor.h"

#include "backend/api_requests/app_info_headers_interceptor.h"
#include "backend/api_requests/auth_retry_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<ApiCallOptions> FFApiInterceptor::onRequest(ApiCallOptions options) { co_return options; }

QCoro::Task<ApiCallResponse> FFApiInterceptor::onResponse(ApiCallResponse response, ApiCallOptions,
                                                          RetryOperation) {
    co_return response;
}

QCoro::Task<ApiCallResponse> FFApiInterceptor::makeApiCall(ApiCallOptions options, ApiInterceptors interceptors,
                                                           ApiManager &manager) {
    // Cloned before an interceptor can change anything, so a retry starts from the caller's
    // options and not from ones that already carry added headers. It also names the call in the
    // log once options has been moved from.
    const ApiCallOptions kept = options.clone();
    bool failed = false;
    QString failure;
    try {
        for (const auto &interceptor : interceptors) {
            QCoro::Task<ApiCallOptions> step = interceptor->onRequest(std::move(options));
            options = co_await std::move(step);
        }
    } catch (const std::exception &e) {
        failed = true;
        failure = errorText(e);
    } catch (...) {
        failed = true;
        failure = QStringLiteral("falha desconhecida");
    }
    if (failed) {
        LogService::w(QStringLiteral("(API): ") + kept.callName + QStringLiteral(" não enviada: ") + failure);
        co_return ApiCallResponse(400, Json(""));
    }

    QCoro::Task<ApiCallResponse> sending = manager.call(options);
    ApiCallResponse response = co_await std::move(sending);

    ApiManager *const managerPtr = &manager;
    // The closure copies kept and the list, so it does not depend on this coroutine's frame; the
    // manager is held by address and must outlive it.
    const RetryOperation retry = [kept, interceptors, managerPtr]() {
        ApiCallOptions again = kept.clone();
        again.isResend = true;
        return makeApiCall(std::move(again), interceptors, *managerPtr);
    };
    // With interceptors 0, 1, 2 the answer visits 2, 1, 0. If 1 passes on the result of retry,
    // that result has been through all three in the nested run, and 0 sees it a second time.
    for (auto it = interceptors.rbegin(); it != interceptors.rend(); ++it) {
        QCoro::Task<ApiCallResponse> step = (*it)->onResponse(std::move(response), options, retry);
        response = co_await std::move(step);
    }
    co_return response;
}

ApiCallChain::ApiCallChain(ApiManager &manager, ApiInterceptors interceptors)
    : m_manager(manager), m_interceptors(std::move(interceptors)) {}

QCoro::Task<ApiCallResponse> ApiCallChain::send(ApiCallOptions options) const {
    if (m_interceptors.empty()) return m_manager.call(std::move(options));
    return FFApiInterceptor::makeApiCall(std::move(options), m_interceptors, m_manager);
}

ApiInterceptors makeBackOfficeInterceptors() {
    return {std::make_shared<AppInfoHeadersInterceptor>(&AppInfoHeadersProvider::shared),
            std::make_shared<AuthRetryInterceptor>(&SessionReauthPolicy::shared, QSet<int>{401},
                                                   QByteArrayLiteral("Authorization"), &getAuthToken),
            std::make_shared<RemoveNullishBodyFields>()};
}

} // namespace pdv
