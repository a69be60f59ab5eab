/*
 * Stops a cancellation that comes without a reason from a user whose profile demands one, and
 * otherwise returns without effect.
 */
#include "core/venda/domain/policies/motivo_cancelamento_obrigatorio_policy.h"

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/errors/errors.h"

namespace pdv {

void MotivoCancelamentoObrigatorioPolicy::validate(const UsuarioPdvEntity &usuario,
                                                   const std::optional<QString> &motivo) const {
    if (!usuario.perfilPdv.exigirMotivoCancelamento) return;
    // Absence is tested first because the trim reads the optional's content.
    if (!motivo || motivo->trimmed().isEmpty()) {
        throw ValidationDomainError(QStringLiteral("Motivo de cancelamento obrigatório"));
    }
}

} // namespace pdv
