/*
 * Puts an increase on the sale as a whole, with no line id involved. It runs as a chain of
 * permission, factory and sale, where a failure at one link leaves the next uncalled. The result
 * is the sale alone, since no single line is reported as changed.
 */
#include "core/venda/application/use_cases/set_acrescimo_venda_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/factories/increase_factory.h"
#include "core/venda/application/use_cases/ensure_authorized.h"
#include "shared/errors/errors.h"

namespace pdv {

SetAcrescimoVendaUseCase::SetAcrescimoVendaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                                   std::shared_ptr<const CanAplicarAcrescimoVendaPolicy> policy,
                                                   const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_clock(clock) {}

VendaPtr SetAcrescimoVendaUseCase::execute(const VendaDomain &venda, const QString &tipoAcrescimo,
                                           const UsuarioPdvEntity &usuario, double valor) const {
    ensureAuthorized(*this, usuario);
    std::shared_ptr<const Increase> acrescimo = IncreaseFactory::createOrNull(tipoAcrescimo, valor);
    // Must stay ahead of setVendaIncrease: past this point the pointer is known to hold an
    // increase.
    if (!acrescimo) throw ValidationDomainError(QStringLiteral("Tipo de acréscimo não suportado"));
    return venda.setVendaIncrease(m_clock, std::move(acrescimo));
}

} // namespace pdv
