/*
 * Passes the user reads on to the repository contract and returns its tasks unchanged.
 */
#include "core/pessoa/application/usuario_pdv_data_provider.h"

#include "core/pessoa/domain/ports/pessoas_repository_contract.h"

namespace pdv {

UsuarioPdvDataProvider::UsuarioPdvDataProvider(std::shared_ptr<PessoasRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

// No coroutine frame is made here, so the returned task does not hold this provider;
// authorizeUserByPassword keeps its own pointer to it across the await.
QCoro::Task<std::optional<UsuarioPdvEntity>> UsuarioPdvDataProvider::getByPassword(QString password) const {
    return m_repository->getUsuarioPdvByPassword(std::move(password));
}

QCoro::Task<ReadList<UsuarioPdvEntity>> UsuarioPdvDataProvider::getAll(std::optional<QString> search) const {
    return m_repository->findManyUsuariosPdv(std::move(search));
}

} // namespace pdv
