/*
 * Returns the repository's own task for the permission profiles, adding no filter, order or cache
 * to what it finds.
 */
#include "core/pessoa/application/perfil_pdv_data_provider.h"

#include "core/pessoa/domain/ports/pessoas_repository_contract.h"

namespace pdv {

PerfilPdvDataProvider::PerfilPdvDataProvider(std::shared_ptr<PessoasRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<std::vector<PerfilPdvEntity>> PerfilPdvDataProvider::getAll() const {
    return m_repository->findManyPerfisPdv();
}

} // namespace pdv
