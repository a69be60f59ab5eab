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

    /// id, nome, telefone (absent without one), password, perfilPdv and ativo.
    [[nodiscard]] UsuarioPdvEntityStruct toStruct() const;
};

} // namespace pdv
