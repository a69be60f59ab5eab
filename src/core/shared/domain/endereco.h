#pragma once

#include <QString>

#include <optional>

namespace pdv {

class EnderecoEntityStruct;

/// The address of a client: seven free texts, each possibly absent, none validated.
struct Endereco {
    std::optional<QString> rua;
    std::optional<QString> numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> estado;
    std::optional<QString> cep;
    std::optional<QString> complemento;

    /// The seven parts under keys of the same names; a part that is absent stays unset.
    [[nodiscard]] EnderecoEntityStruct toStruct() const;
    /// Every unset part of the struct becomes the empty text.
    [[nodiscard]] static Endereco fromStruct(const EnderecoEntityStruct &endereco);

    friend bool operator==(const Endereco &, const Endereco &) = default;
};

} // namespace pdv
