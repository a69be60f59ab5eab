#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that prints an order ticket; the only job made with priority high.
class PrintOrderJobFactory {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const QString &persistenceLocation, bool removeRemoteRegistry, const Clock &clock, const std::optional<sql::JsonMap> &orderData = std::nullopt, const std::optional<QString> &printingJobId = std::nullopt);
};

} // namespace pdv
