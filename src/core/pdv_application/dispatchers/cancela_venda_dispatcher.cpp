/*
 * Routes a cancellation to the counter or table use case by the sale's runtime type. The
 * permission checks take no sale and go to the counter use case alone, so dispatch does not call
 * them itself.
 */
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"

#include "core/balcao/application/use_cases/cancela_balcao_use_case.h"
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"
#include "shared/errors/errors.h"

namespace pdv {

CancelaVendaDispatcher::CancelaVendaDispatcher(std::shared_ptr<CancelaBalcaoUseCase> balcao,
                                               std::shared_ptr<CancelaMesaUseCase> mesa)
    : m_balcao(std::move(balcao)), m_mesa(std::move(mesa)) {}

QCoro::Task<> CancelaVendaDispatcher::dispatch(VendaPtr venda, UsuarioPdvEntity usuario, std::optional<QString> motivo) {
    // The cast gives null for another kind, and also for a null sale, which therefore ends in the
    // throw below. The cast pointer shares ownership, so the sale outlives the awaited call.
    if (const auto balcao = std::dynamic_pointer_cast<const VendaBalcaoEntity>(venda)) {
        co_await m_balcao->execute(*balcao, std::move(usuario), std::move(motivo));
        co_return;
    }
    if (const auto mesa = std::dynamic_pointer_cast<const VendaMesaEntity>(venda)) {
        co_await m_mesa->execute(*mesa, std::move(usuario), std::move(motivo));
        co_return;
    }
    throw ValidationDomainError(QStringLiteral("(Cancela venda dispatcher) tipo de venda não suportado"));
}

bool CancelaVendaDispatcher::authorize(const UsuarioPdvEntity &usuario) const { return m_balcao->authorize(usuario); }

// Not a coroutine: it hands back the use case's own task, so its errors reach whoever awaits it.
QCoro::Task<UsuarioPdvEntity> CancelaVendaDispatcher::authorizeByPassword(QString password) const {
    return m_balcao->authorizeByPassword(std::move(password));
}

} // namespace pdv
