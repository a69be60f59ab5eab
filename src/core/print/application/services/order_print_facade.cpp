/*
 * Builds the event of what a sale has yet to print, settles lines that have no printer, and passes
 * the event to the dispatcher. The generator works out the lines from the sale and its history,
 * and the facade adds the senha. Settling changes only the event it returns, so the caller must
 * store and dispatch that one.
 */
#include "core/print/application/services/order_print_facade.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/domain/ports/order_print_dispatcher.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <optional>

namespace pdv {

OrderPrintFacade::OrderPrintFacade(OrderPrintingGenerator generator, std::shared_ptr<OrderPrintDispatcher> dispatcher,
                                   std::shared_ptr<VendaLocalOrRemoteRepository> vendas)
    : m_generator(std::move(generator)), m_dispatcher(std::move(dispatcher)), m_vendas(std::move(vendas)) {}

OrderPrintingJobEntity OrderPrintFacade::generateOrderData(const VendaDomain &venda,
                                                           const std::vector<OrderPrintingJobEntity> &history) const {
    return m_generator.generate(venda, history).copyWith({.senha = Optional<QString>::present(senhaDaVenda(venda))});
}

QCoro::Task<OrderPrintingJobEntity> OrderPrintFacade::generateOrderDataByVendaId(
    QString vendaId, std::vector<OrderPrintingJobEntity> history) {
    const std::optional<VendaRow> row = co_await m_vendas->getVendaById(vendaId);
    if (!row) throw NotFoundDomainError(QStringLiteral("Venda with ID ") + vendaId + QStringLiteral(" not found"));
    // Held in a local because generateOrderData takes the sale by reference; the event is complete
    // before the sale is released.
    const VendaPtr venda = VendaDomainMapper::fromRow(*row);
    co_return generateOrderData(*venda, history);
}

QCoro::Task<OrderPrintingJobEntity> OrderPrintFacade::settleUnroutedLines(OrderPrintingJobEntity event) {
    QSet<QString> produtoIds;
    for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
        if (linha.pendente()) produtoIds.insert(linha.produtoId);
    }
    const std::shared_ptr<OrderPrintDispatcher> dispatcher = m_dispatcher;
    // With nothing pending or no dispatcher there is nothing to look up, and the event goes back
    // unchanged.
    if (produtoIds.isEmpty() || !dispatcher) co_return event;
    std::optional<QSet<QString>> comImpressora;
    try {
        QCoro::Task<QSet<QString>> lendo = dispatcher->produtosComImpressora(std::move(produtoIds));
        comImpressora = co_await std::move(lendo);
    } catch (const std::exception &error) {
        LogService::e(QStringLiteral("(IMPRESSOES) Impressoras dos produtos não lidas ao salvar o pedido: ") +
                      errorText(error));
    }
    // An unset optional means the lookup failed, which differs from an empty set: empty means no
    // product has a printer, and then every pending line is settled below.
    if (!comImpressora) co_return event;
    for (ProdutoPrintingEntity &linha : event.produtosPrinting) {
        // Lines that already have a result are left alone, even when their product has no printer
        // now.
        if (linha.pendente() && !comImpressora->contains(linha.produtoId)) linha = ProdutoPrintingEntity::withoutPrinter(linha);
    }
    co_return event;
}

QCoro::Task<PrintingResults> OrderPrintFacade::printOrderData(OrderPrintingJobEntity event) {
    return m_dispatcher->dispatch(std::move(event));
}

} // namespace pdv
