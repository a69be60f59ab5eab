#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that asks for a sale's fiscal note (NFC-e, model 65).
class EmitirNotaFromVendaJob {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const Clock &clock);
};

} // namespace pdv
