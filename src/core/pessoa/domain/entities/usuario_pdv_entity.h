#pragma once

#include "core/pessoa/domain/entities/perfil_pdv_entity.h"
#include "core/shared/domain/telefone.h"

#include <QString>

#include <optional>

namespace pdv {

class UsuarioPdvEntityStruct;

/// A terminal operator with the profile that the permission policies read.
struct UsuarioPdvEntity {
    QString id{};
    QString nome{};
    QString password{};   // as the back office stored it; never logged or shown
    std::optional<Telefone> telefone{};
    PerfilPdvEntity perfilPdv{};
    bool ativo = false;   // an inactive user fails every policy

    /// id, nome, telefone (absent without one), perfilPdv and ativo. The password stays out: the record
    /// travels with sales, payments and route parameters, none of which needs it.
    [[nodiscard]] UsuarioPdvEntityStruct toStruct() const;
    /// toStruct with the password, for the user form alone, which edits it.
    [[nodiscard]] UsuarioPdvEntityStruct toStructWithPassword() const;
    /// Texts empty and ativo false when absent; telefone always present (empty text when absent); the
    /// profile from an empty profile record when absent, so every flag is off.
    [[nodiscard]] static UsuarioPdvEntity fromStruct(const UsuarioPdvEntityStruct &data);

    /// For messages and logs: id, nome, ativo and the profile's role, never the password.
    [[nodiscard]] QString toString() const;
};

} // namespace pdv
