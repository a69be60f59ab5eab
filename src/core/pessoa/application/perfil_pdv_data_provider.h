#pragma once

#include "core/pessoa/domain/entities/perfil_pdv_entity.h"

#include <qcorotask.h>

#include <memory>
#include <vector>

namespace pdv {

class PessoasRepositoryContract;

/// The permission profiles as the user form lists them.
class PerfilPdvDataProvider {
public:
    explicit PerfilPdvDataProvider(std::shared_ptr<PessoasRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<std::vector<PerfilPdvEntity>> getAll() const;

private:
    std::shared_ptr<PessoasRepositoryContract> m_repository;
};

} // namespace pdv
