#pragma once

#include "shared/errors/app_failure.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class CheckinResult {
public:
    [[nodiscard]] static CheckinResult success();
    [[nodiscard]] static CheckinResult failure(AppFailure failure);

    bool success_ = false;
    std::optional<AppFailure> appFailure;

    [[nodiscard]] bool isSuccess() const { return success_; }
    /// The failure's message, or "Check-in realizado com sucesso".
    [[nodiscard]] QString message() const;
};

/// Tells the back office that this terminal is alive, with its device model and app version.
class CheckinGateway {
public:
    virtual ~CheckinGateway() = default;
    /// Throws ApiError or ConnectionError.
    [[nodiscard]] virtual QCoro::Task<> checkin() = 0;
    /// Never throws.
    [[nodiscard]] virtual QCoro::Task<CheckinResult> safeCheckin() = 0;
};

} // namespace pdv
