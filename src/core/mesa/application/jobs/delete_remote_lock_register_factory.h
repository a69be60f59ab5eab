#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that releases a table's lock; it expires 15 minutes after it is made.
class DeleteRemoteLockRegisterFactory {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const Clock &clock);
};

} // namespace pdv
