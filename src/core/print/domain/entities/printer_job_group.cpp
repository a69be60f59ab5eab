/*
 * Answers questions about one history card from the lines and reprint logs it holds, and makes
 * copies with another set of logs.
 */
#include "core/print/domain/entities/printer_job_group.h"

#include <algorithm>

namespace pdv {

bool PrinterJobGroup::hasFailure() const {
    return std::any_of(items.begin(), items.end(),
                       [](const ProdutoPrintingEntity &item) { return item.success == std::optional<bool>(false); });
}

// The given logs replace the card's list; they are not added to it.
PrinterJobGroup PrinterJobGroup::copyWith(std::vector<ReprintLogEntity> logs) const {
    PrinterJobGroup copy = *this;
    copy.reprintLogs = std::move(logs);
    return copy;
}

QString PrinterJobGroup::toString() const {
    return QStringLiteral("PrinterJobGroup(printer: ") + impressoraNome + QStringLiteral(", items: ") +
           QString::number(items.size()) + QStringLiteral(", venda: ") + codigoVenda + QLatin1Char(')');
}

// A log without a printer id matches each card of its event.
bool PrinterJobGroup::owns(const ReprintLogEntity &log) const {
    return log.orderPrintingJobId == jobId && (!log.impressoraId || *log.impressoraId == impressoraId);
}

} // namespace pdv
