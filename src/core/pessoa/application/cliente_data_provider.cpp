/*
 * Hands the search text to the client repository and returns the repository's own task, with no
 * coroutine of its own.
 */
#include "core/pessoa/application/cliente_data_provider.h"

namespace pdv {

ClienteDataProvider::ClienteDataProvider(std::shared_ptr<ClientesRepositoryContract> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ReadList<ClienteEntity>> ClienteDataProvider::getAll(std::optional<QString> search) const {
    return m_repository->findManyClientes(std::move(search));
}

} // namespace pdv
