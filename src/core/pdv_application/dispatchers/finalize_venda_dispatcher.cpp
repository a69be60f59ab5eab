/*
 * Routes the closing of a sale to the counter or table use case by the sale's runtime type, and
 * passes that use case's result back unchanged. A sale that fits neither cast, a null one
 * included, is refused.
 */
#include "core/pdv_application/dispatchers/finalize_venda_dispatcher.h"

#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"
#include "shared/errors/errors.h"

namespace pdv {

FinalizeVendaDispatcher::FinalizeVendaDispatcher(std::shared_ptr<FinalizeVendaBalcaoUseCase> balcao,
                                                 std::shared_ptr<FinalizeVendaMesaUseCase> mesa)
    : m_balcao(std::move(balcao)), m_mesa(std::move(mesa)) {}

QCoro::Task<FinalizeVendaResult> FinalizeVendaDispatcher::dispatch(VendaPtr venda, FiscalPayload payload) {
    // Not const, so that the move below hands the pointer over instead of copying it. The payload
    // is moved inside the matching branch only, so it is still whole when the second cast is
    // tried.
    if (auto balcao = std::dynamic_pointer_cast<const VendaBalcaoEntity>(venda)) {
        const FinalizeVendaResult resultado = co_await m_balcao->execute(std::move(balcao), std::move(payload));
        co_return resultado;
    }
    if (auto mesa = std::dynamic_pointer_cast<const VendaMesaEntity>(venda)) {
        const FinalizeVendaResult resultado = co_await m_mesa->execute(std::move(mesa), std::move(payload));
        co_return resultado;
    }
    throw ValidationDomainError(QStringLiteral("(Finalize venda dispatcher) tipo de venda não suportado"));
}

} // namespace pdv
