#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// The address of a client: seven free texts, each possibly absent, none validated.
struct Endereco {
    std::optional<QString> rua;
    std::optional<QString> numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    std::optional<QString> cep;
    std::optional<QString> complemento;

    friend bool operator==(const Endereco &, const Endereco &) = default;
};

} // namespace pdv
