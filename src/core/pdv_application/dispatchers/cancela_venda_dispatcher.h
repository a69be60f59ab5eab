#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class CancelaBalcaoUseCase;
class CancelaMesaUseCase;

/// Cancels a sale through the cancel of its kind. Who may cancel is the same for both kinds, so the
/// counter sale's use case answers it for either.
class CancelaVendaDispatcher {
public:
    CancelaVendaDispatcher(std::shared_ptr<CancelaBalcaoUseCase> balcao, std::shared_ptr<CancelaMesaUseCase> mesa);

    /// ValidationDomainError "(Cancela venda dispatcher) tipo de venda não suportado" for a sale of
    /// neither kind; the kind's refusals unchanged.
    [[nodiscard]] QCoro::Task<> dispatch(VendaPtr venda, UsuarioPdvEntity usuario, std::optional<QString> motivo);
    [[nodiscard]] bool authorize(const UsuarioPdvEntity &usuario) const;
    /// PermissionError "Senha incorreta" or "Usuário não possui permissão".
    [[nodiscard]] QCoro::Task<UsuarioPdvEntity> authorizeByPassword(QString password) const;

private:
    std::shared_ptr<CancelaBalcaoUseCase> m_balcao;
    std::shared_ptr<CancelaMesaUseCase> m_mesa;
};

} // namespace pdv
