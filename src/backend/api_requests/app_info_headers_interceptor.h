#pragma once

#include "backend/api_requests/api_interceptor.h"

#include <functional>

namespace pdv {

class AppInfoHeadersProvider;

/// Adds "App-Version", "App-Build", "Platform" and "Device-Model" to a call that lacks them (names
/// compared without case). When the app information can't be resolved the call goes on unchanged.
class AppInfoHeadersInterceptor final : public FFApiInterceptor {
public:
    /// Gives the provider when a call needs it, so that a provider not yet installed fails that call's
    /// resolution only.
    using ProviderSource = std::function<AppInfoHeadersProvider &()>;

    explicit AppInfoHeadersInterceptor(ProviderSource provider);

    [[nodiscard]] QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options) override;

private:
    ProviderSource m_provider;
};

} // namespace pdv
