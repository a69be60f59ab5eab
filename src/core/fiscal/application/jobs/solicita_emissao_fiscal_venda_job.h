#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that flags a sale on the back office for a fiscal note.
class SolicitaEmissaoFiscalVendaJob {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const Clock &clock);
};

} // namespace pdv
