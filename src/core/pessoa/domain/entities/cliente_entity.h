#pragma once

#include "core/shared/domain/endereco.h"

#include <QString>

#include <optional>

namespace pdv {

class ClienteEntityStruct;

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

    /// id, nome, razaoSocial, telefone, email, cpf, cnpj and the address; the struct's ativo and dates
    /// stay unset. Absent texts stay unset.
    [[nodiscard]] ClienteEntityStruct toStruct() const;
    /// Unset texts become the empty text; an unset address, an empty one.
    [[nodiscard]] static ClienteEntity fromStruct(const ClienteEntityStruct &cliente);
};

} // namespace pdv
