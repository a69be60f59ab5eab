#pragma once

#include "core/pessoa/domain/ports/clientes_repository_contract.h"

#include <memory>

namespace pdv {

class AppDatabase;

/// The clients over the local database, each with its address and region when they are stored (a
/// client whose address is missing is still listed and found); holds the database and nothing else.
class ClientesDbRepository final : public ClientesRepositoryContract {
public:
    explicit ClientesDbRepository(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<std::vector<ClienteEntity>> findManyClientes(std::optional<QString> search) override;
    [[nodiscard]] QCoro::Task<std::optional<ClienteRow>> getClienteRowOrNull(std::optional<QString> id) override;
    [[nodiscard]] QCoro::Task<ClienteEntity> getClienteById(QString id) override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
