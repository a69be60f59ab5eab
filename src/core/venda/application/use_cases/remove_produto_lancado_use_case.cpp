/*
 * Removes a line in a fixed order: permission, reason, then the sale's own removal. A step that
 * throws keeps the later ones from running, so a refused request never reaches the sale.
 */
#include "core/venda/application/use_cases/remove_produto_lancado_use_case.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/application/use_cases/ensure_authorized.h"

namespace pdv {

RemoveProdutoLancadoUseCase::RemoveProdutoLancadoUseCase(std::shared_ptr<const CanCancelarProdutoPolicy> policy,
                                                         std::shared_ptr<UsuarioPdvDataProvider> provider,
                                                         MotivoCancelamentoObrigatorioPolicy motivoPolicy,
                                                         const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_motivoPolicy(motivoPolicy), m_clock(clock) {}

VendaPtr RemoveProdutoLancadoUseCase::execute(const std::optional<QString> &motivo, const QString &produtoLancadoId,
                                              const UsuarioPdvEntity &usuario, const VendaDomain &venda) const {
    ensureAuthorized(*this, usuario);
    // The policy judges the reason as it was typed; the trimming below affects only what the sale
    // receives.
    m_motivoPolicy.validate(usuario, motivo);
    // An absent reason stays absent instead of becoming empty text, while " caixa " reaches the
    // sale as "caixa".
    std::optional<QString> aparado;
    if (motivo) aparado = motivo->trimmed();
    return venda.removeProduto(m_clock, produtoLancadoId, usuario, std::move(aparado));
}

} // namespace pdv
