#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that prints a sale's customer receipt.
class PrintCheckoutJobFactory {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const QString &persistenceLocation, bool imprimirContingencia, const Clock &clock);
};

} // namespace pdv
