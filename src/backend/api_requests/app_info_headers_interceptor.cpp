/*
 * Puts the headers that describe the app on a call before it leaves. The provider is fetched and
 * awaited anew for each call, and its name and value pairs are then merged into the call's own
 * headers.
 */
#include "backend/api_requests/app_info_headers_interceptor.h"

#include "shared/http/app_info_headers.h"

#include <QFuture>
#include <qcorofuture.h>

namespace pdv {

AppInfoHeadersInterceptor::AppInfoHeadersInterceptor(ProviderSource provider) : m_provider(std::move(provider)) {}

QCoro::Task<ApiCallOptions> AppInfoHeadersInterceptor::onRequest(ApiCallOptions options) {
    std::vector<std::pair<QByteArray, QByteArray>> appHeaders;
    try {
        const QFuture<AppInfoHeaders> pending = m_provider().resolve();
        const AppInfoHeaders resolved = co_await pending;
        appHeaders = resolved.toHeaders();
    } catch (...) {
        // Without the app information the call still goes out, without these headers.
        appHeaders.clear();
    }
    for (auto &[name, value] : appHeaders) {
        // A header the call already carries wins over the provider's value.
        if (!options.headers.contains(name)) options.headers.add(name, value);
    }
    co_return options;
}

} // namespace pdv
