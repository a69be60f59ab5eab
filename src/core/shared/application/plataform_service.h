#pragma once

namespace pdv {

/// What the platform the terminal runs on allows.
class PlataformService {
public:
    /// Whether card payments can go to an acquirer terminal here (Stone, PagSeguro or Cielo); needs a
    /// loaded terminal context.
    [[nodiscard]] static bool currPlataformSupportsTef();
};

} // namespace pdv
