/*
 * Cancels a counter sale after checking the user, the reason and the sale's state, in that order.
 * Each check throws, and the single write through the upsert comes last, so a refused cancellation
 * stores nothing.
 */
#include "core/balcao/application/use_cases/cancela_balcao_use_case.h"

#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "shared/errors/errors.h"

namespace pdv {

// The clock is kept by reference and must outlive this object.
CancelaBalcaoUseCase::CancelaBalcaoUseCase(std::shared_ptr<UpsertVendaBalcaoUseCase> upsert,
                                           std::shared_ptr<UsuarioPdvDataProvider> usuarios, const Clock &clock)
    : m_upsert(std::move(upsert)), m_authorizer(std::move(usuarios), std::make_shared<const CanCancelarVendaPolicy>()),
      m_clock(clock) {}

bool CancelaBalcaoUseCase::authorize(const UsuarioPdvEntity &usuario) const { return m_authorizer.authorize(usuario); }

QCoro::Task<UsuarioPdvEntity> CancelaBalcaoUseCase::authorizeByPassword(QString password) const {
    return m_authorizer.authorizeByPassword(std::move(password));
}

QCoro::Task<> CancelaBalcaoUseCase::execute(VendaBalcaoEntity venda, UsuarioPdvEntity usuario,
                                            std::optional<QString> motivo) {
    if (!authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    // The policy sees the reason as it was given; trimming comes after.
    m_motivoPolicy.validate(usuario, motivo);
    VendaDomainService::canCancel(venda);
    if (motivo) *motivo = motivo->trimmed();
    // cancelVenda returns the cancelled sale, and that returned entity is what gets stored.
    VendaBalcaoEntity cancelada = venda.cancelVenda(m_clock, usuario, std::move(motivo));
    co_await m_upsert->execute(std::move(cancelada));
}

} // namespace pdv
