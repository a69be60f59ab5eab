#pragma once

#include "core/auth/domain/entities/request_attempt_entity.h"

#include <qcorotask.h>

namespace pdv {

/// The local log of login attempts.
class RequestAttemptsRepository {
public:
    virtual ~RequestAttemptsRepository() = default;
    /// Stores the attempt and keeps only the newest attempts of its origin.
    [[nodiscard]] virtual QCoro::Task<> create(RequestAttemptEntity attempt) = 0;
};

} // namespace pdv
