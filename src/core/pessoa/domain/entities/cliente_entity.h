#pragma once

#include "core/shared/domain/endereco.h"

#include <QString>

#include <optional>

namespace pdv {

/// A client of the company, as the registry holds it; a sale may name one for its fiscal note.
struct ClienteEntity {
    std::optional<QString> razaoSocial{};
    std::optional<QString> cpf{};
    std::optional<QString> cnpj{};
    std::optional<QString> telefone{};
    std::optional<QString> email{};
    Endereco endereco{};
    QString id{};
    QString nome{};
};

} // namespace pdv
