#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/print/domain/entities/reprint_log_entity.h"

#include <vector>

namespace pdv {

/// One card of the print history: one order-print event as one printer got it.
struct PrinterJobGroup {
    QString jobId{};
    QString impressoraId{};
    QString impressoraNome{};
    bool isFicha = false;
    std::vector<ProdutoPrintingEntity> items{};   // in event order
    QDateTime dataImpressao{};
    QString vendaId{};
    QString codigoVenda{};
    QString numeroMesa{};   // empty for a counter sale
    QString tipoVenda{};    // "mesa" or "balcao"
    QString nomeUsuarioPdvResponsavel{};
    std::vector<ReprintLogEntity> reprintLogs{};

    /// Some line the printer did not take; a line without an answer does not count.
    [[nodiscard]] bool hasFailure() const;
    [[nodiscard]] PrinterJobGroup copyWith(std::vector<ReprintLogEntity> logs) const;
    /// "PrinterJobGroup(printer: <nome>, items: <n>, venda: <codigo>)".
    [[nodiscard]] QString toString() const;
    /// Whether the log belongs on this card: same event, and same printer unless the log names none.
    [[nodiscard]] bool owns(const ReprintLogEntity &log) const;

    friend bool operator==(const PrinterJobGroup &, const PrinterJobGroup &) = default;
};

} // namespace pdv
