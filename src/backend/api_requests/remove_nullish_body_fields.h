#pragma once

#include "backend/api_requests/api_interceptor.h"

namespace pdv {

/// Strips the empty fields from a JSON object body, so that only the values a screen gave reach the
/// back office: null, "null", "", lists without non-null elements and objects left empty go; false and
/// 0 stay. Any other body goes out unchanged.
class RemoveNullishBodyFields final : public FFApiInterceptor {
public:
    [[nodiscard]] QCoro::Task<ApiCallOptions> onRequest(ApiCallOptions options) override;
};

} // namespace pdv
