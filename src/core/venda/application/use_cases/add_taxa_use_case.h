#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>

namespace pdv {

class CanLancarTaxaPolicy;
class Clock;
struct TaxaEntity;

/// Launches one unit of a catalogue fee on a sale, guarded by CanLancarTaxaPolicy.
class AddTaxaUseCase final : public UserPolicyAuthorizer {
public:
    AddTaxaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider, std::shared_ptr<const CanLancarTaxaPolicy> policy,
                   const Clock &clock);

    /// The permission of `usuario` first (PermissionError "Usuário não possui permissão"); then the fee
    /// launched by `lancadoPorId` through the sale's addTaxa. The entry launched, or the one it merged
    /// into, and the sale that holds it.
    [[nodiscard]] VendaDomain::TaxaResultante execute(const QString &lancadoPorId, const UsuarioPdvEntity &usuario,
                                                      const TaxaEntity &taxa, const VendaDomain &venda) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
