#pragma once

#include "core/job/domain/entities/job_entity.h"

#include <optional>

namespace pdv {

/// Makes the job that prints a sale's customer receipt.
class PrintCheckoutJobFactory {
public:
    [[nodiscard]] static JobEntity createNow(const QString &vendaId, const QString &persistenceLocation, bool imprimirContingencia, const Clock &clock);
    /// The payload of a receipt job whose run a stop cut short: run again, it prints nothing (the receipt
    /// may have come out) and ends failed, its receipt waiting in the failed-print banner.
    [[nodiscard]] static sql::JsonMap interrompida(const sql::JsonMap &payload);
    [[nodiscard]] static bool foiInterrompida(const sql::JsonMap &payload);
};

} // namespace pdv
