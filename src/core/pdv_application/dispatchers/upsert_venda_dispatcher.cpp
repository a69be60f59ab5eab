/*
 * Routes the storing of a sale to the counter or table use case by the sale's runtime type. The
 * use case's errors pass through to the caller.
 */
#include "core/pdv_application/dispatchers/upsert_venda_dispatcher.h"

#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "shared/errors/errors.h"

namespace pdv {

UpsertVendaDispatcher::UpsertVendaDispatcher(std::shared_ptr<UpsertVendaBalcaoUseCase> balcao,
                                             std::shared_ptr<UpsertVendaMesaUseCase> mesa)
    : m_balcao(std::move(balcao)), m_mesa(std::move(mesa)) {}

QCoro::Task<> UpsertVendaDispatcher::dispatch(VendaPtr venda) {
    // A table sale gives null here and is matched by the next cast. A null sale fails both and
    // reaches the throw.
    if (const auto balcao = std::dynamic_pointer_cast<const VendaBalcaoEntity>(venda)) {
        co_await m_balcao->execute(*balcao);
        co_return;
    }
    if (const auto mesa = std::dynamic_pointer_cast<const VendaMesaEntity>(venda)) {
        co_await m_mesa->execute(*mesa);
        co_return;
    }
    throw ValidationDomainError(QStringLiteral("tipo de venda não suportado"));
}

} // namespace pdv
