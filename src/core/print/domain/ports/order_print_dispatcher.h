#pragma once

#include "core/print/domain/entities/printing_results.h"

#include <QSet>
#include <QString>
#include <qcorotask.h>

namespace pdv {

/// Sends the lines of an order-print event to the printers their products are routed to and says, per
/// printer, which lines went out. Never fails: every problem is a failed line.
class OrderPrintDispatcher {
public:
    virtual ~OrderPrintDispatcher() = default;
    /// Lines settled as reaching no printer are not routed: they come back among the results' lines
    /// without a printer, as do the lines whose product no printer takes now.
    [[nodiscard]] virtual QCoro::Task<PrintingResults> dispatch(OrderPrintingJobEntity event) = 0;
    /// Of the products given, those that some printer would print now. A dispatcher that can't tell
    /// answers all of them, so that nothing is settled on its word.
    [[nodiscard]] virtual QCoro::Task<QSet<QString>> produtosComImpressora(QSet<QString> produtoIds) {
        co_return produtoIds;
    }
};

} // namespace pdv
