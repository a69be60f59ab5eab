#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class PessoasRepositoryContract;

/// The terminal users as the screens and the access checks ask for them.
class UsuarioPdvDataProvider {
public:
    explicit UsuarioPdvDataProvider(std::shared_ptr<PessoasRepositoryContract> repository);

    /// The one user holding the typed password, or none (see PessoasDbRepository).
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>> getByPassword(QString password) const;
    /// The users by name, those matching the search when one is given.
    [[nodiscard]] QCoro::Task<ReadList<UsuarioPdvEntity>> getAll(std::optional<QString> search) const;

private:
    std::shared_ptr<PessoasRepositoryContract> m_repository;
};

} // namespace pdv
