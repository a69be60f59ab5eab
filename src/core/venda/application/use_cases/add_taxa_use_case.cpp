/*
 * Launches a catalogue fee in two steps: the operator's permission, then an entry from the shared
 * builder handed to the sale. A refusal throws before any entry is built.
 */
#include "core/venda/application/use_cases/add_taxa_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/use_cases/build_taxa_lancada.h"
#include "core/venda/application/use_cases/ensure_authorized.h"

namespace pdv {

AddTaxaUseCase::AddTaxaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                               std::shared_ptr<const CanLancarTaxaPolicy> policy, const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_clock(clock) {}

VendaDomain::TaxaResultante AddTaxaUseCase::execute(const QString &lancadoPorId, const UsuarioPdvEntity &usuario,
                                                    const TaxaEntity &taxa, const VendaDomain &venda) const {
    ensureAuthorized(*this, usuario);
    // The user who was authorized and the id signed as launcher are separate arguments, and
    // nothing here compares them.
    return venda.addTaxa(m_clock, buildTaxaLancada(m_clock, lancadoPorId, taxa, venda));
}

} // namespace pdv
