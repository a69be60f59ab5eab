#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that deletes a shared table on the table-sharing server.
class DeleteRemoteMesaFactory {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const Clock &clock);
};

} // namespace pdv
