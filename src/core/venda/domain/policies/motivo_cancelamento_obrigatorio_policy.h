#pragma once

#include <QString>

#include <optional>

namespace pdv {

struct UsuarioPdvEntity;

/// Whether cancelling a sale or removing a launched line needs a reason: only when the acting user's
/// profile demands one. Stateless; callers share one instance.
class MotivoCancelamentoObrigatorioPolicy {
public:
    /// Fails with "Motivo de cancelamento obrigatório" when the profile demands a reason and the reason
    /// is absent or blank.
    void validate(const UsuarioPdvEntity &usuario, const std::optional<QString> &motivo) const;
};

} // namespace pdv
