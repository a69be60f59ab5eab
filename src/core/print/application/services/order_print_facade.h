#pragma once

#include "core/print/application/services/order_printing_generator.h"
#include "core/print/domain/entities/printing_results.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class OrderPrintDispatcher;
class VendaLocalOrRemoteRepository;

/// Where callers get a sale's next order-print event and send an event to the printers.
class OrderPrintFacade {
public:
    OrderPrintFacade(OrderPrintingGenerator generator, std::shared_ptr<OrderPrintDispatcher> dispatcher,
                     std::shared_ptr<VendaLocalOrRemoteRepository> vendas);

    /// The event of what the sale has not printed yet, carrying the sale's senha.
    [[nodiscard]] OrderPrintingJobEntity generateOrderData(const VendaDomain &venda,
                                                           const std::vector<OrderPrintingJobEntity> &history) const;
    /// The same for the stored sale; NotFoundDomainError "Venda with ID <id> not found" when there is none.
    [[nodiscard]] QCoro::Task<OrderPrintingJobEntity> generateOrderDataByVendaId(
        QString vendaId, std::vector<OrderPrintingJobEntity> history);
    /// The event as its save stores it: each line still to be sent whose product no printer of this
    /// terminal takes now is settled as reaching no printer, for good. When the printers can't be read
    /// the lines stay as they are, for the dispatch to settle.
    [[nodiscard]] QCoro::Task<OrderPrintingJobEntity> settleUnroutedLines(OrderPrintingJobEntity event);
    /// Sends the event to its printers; never fails.
    [[nodiscard]] QCoro::Task<PrintingResults> printOrderData(OrderPrintingJobEntity event);

private:
    OrderPrintingGenerator m_generator;
    std::shared_ptr<OrderPrintDispatcher> m_dispatcher;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
};

} // namespace pdv
