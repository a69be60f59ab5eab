/*
 * Takes a unit of a fee off once the user is authorized, then looks in the resulting sale for what
 * became of that fee. The second step is needed because popTaxa answers with the sale alone.
 */
#include "core/venda/application/use_cases/pop_taxa_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/use_cases/ensure_authorized.h"

#include <algorithm>

namespace pdv {

PopTaxaUseCase::PopTaxaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                               std::shared_ptr<const CanRemoverTaxaPolicy> policy, const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_clock(clock) {}

PopTaxaUseCase::Resultado PopTaxaUseCase::execute(const QString &removidoPorId, const UsuarioPdvEntity &usuario,
                                                  const QString &taxaId, const VendaDomain &venda) const {
    ensureAuthorized(*this, usuario);
    Resultado resultado{venda.popTaxa(m_clock, taxaId, removidoPorId), std::nullopt};
    const std::vector<TaxaLancadaEntity> &taxas = resultado.venda->taxasLancadas();
    // Searches from the back, because a fee can appear in more than one entry: with fees A, B, A
    // in the list, asking for A gives the third entry.
    const auto ultima = std::find_if(taxas.rbegin(), taxas.rend(),
                                     [&taxaId](const TaxaLancadaEntity &t) { return t.taxaId() == taxaId; });
    if (ultima != taxas.rend()) resultado.taxa = *ultima;
    return resultado;
}

} // namespace pdv
