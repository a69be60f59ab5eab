#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/policies/motivo_cancelamento_obrigatorio_policy.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>
#include <optional>

namespace pdv {

class CanCancelarProdutoPolicy;
class Clock;

/// Takes a launched line off a sale, guarded by CanCancelarProdutoPolicy built around that line: a line
/// stored before needs the profile's cancelarProduto, one launched in this edit only an active user.
class RemoveProdutoLancadoUseCase final : public UserPolicyAuthorizer {
public:
    RemoveProdutoLancadoUseCase(std::shared_ptr<const CanCancelarProdutoPolicy> policy,
                                std::shared_ptr<UsuarioPdvDataProvider> provider,
                                MotivoCancelamentoObrigatorioPolicy motivoPolicy, const Clock &clock);

    /// In order: the permission (PermissionError "Usuário não possui permissão"), the reason where the
    /// user's profile demands one ("Motivo de cancelamento obrigatório"); then the sale's removal of the
    /// line, by `usuario`, with the reason trimmed.
    [[nodiscard]] VendaPtr execute(const std::optional<QString> &motivo, const QString &produtoLancadoId,
                                   const UsuarioPdvEntity &usuario, const VendaDomain &venda) const;

private:
    MotivoCancelamentoObrigatorioPolicy m_motivoPolicy;
    const Clock &m_clock;
};

} // namespace pdv
