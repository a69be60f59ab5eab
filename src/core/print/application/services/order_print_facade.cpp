#include "core/print/application/services/order_print_facade.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/domain/ports/order_print_dispatcher.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"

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
    const VendaPtr venda = VendaDomainMapper::fromRow(*row);
    co_return generateOrderData(*venda, history);
}

QCoro::Task<PrintingResults> OrderPrintFacade::printOrderData(OrderPrintingJobEntity event) {
    return m_dispatcher->dispatch(std::move(event));
}

} // namespace pdv
