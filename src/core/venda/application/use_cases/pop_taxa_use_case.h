#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>
#include <optional>

namespace pdv {

class CanRemoverTaxaPolicy;
class Clock;

/// Takes one unit of a catalogue fee off a sale, guarded by CanRemoverTaxaPolicy.
class PopTaxaUseCase final : public UserPolicyAuthorizer {
public:
    struct Resultado {
        VendaPtr venda;
        /// The last entry of the fee in the new sale's list, removed ones too; none when the fee's only
        /// entry was new and so dropped with its last unit.
        std::optional<TaxaLancadaEntity> taxa;
    };

    PopTaxaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider, std::shared_ptr<const CanRemoverTaxaPolicy> policy,
                   const Clock &clock);

    /// The permission of `usuario` first (PermissionError "Usuário não possui permissão"); then one unit
    /// of the fee `taxaId` off through the sale's popTaxa, a last unit removed by `removidoPorId`.
    [[nodiscard]] Resultado execute(const QString &removidoPorId, const UsuarioPdvEntity &usuario,
                                    const QString &taxaId, const VendaDomain &venda) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
