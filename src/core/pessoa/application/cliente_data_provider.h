#pragma once

#include "core/pessoa/domain/ports/clientes_repository_contract.h"

#include <memory>

namespace pdv {

/// The registered clients for the client lists and the client search. Forwards to the repository unchanged.
class ClienteDataProvider {
public:
    explicit ClienteDataProvider(std::shared_ptr<ClientesRepositoryContract> repository);

    [[nodiscard]] QCoro::Task<ReadList<ClienteEntity>> getAll(std::optional<QString> search) const;

private:
    std::shared_ptr<ClientesRepositoryContract> m_repository;
};

} // namespace pdv
