#pragma once

#include "core/pessoa/domain/entities/cliente_entity.h"
#include "core/pessoa/infra/models/cliente_row.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// Where the registered clients are read from. Neither company, ativo nor deletion time filters them.
class ClientesRepositoryContract {
public:
    virtual ~ClientesRepositoryContract() = default;

    /// Newest first. A search that is not blank keeps the clients whose nome, cpf, cnpj or razão social
    /// contains it as stored ("%" and "_" as themselves).
    [[nodiscard]] virtual QCoro::Task<ReadList<ClienteEntity>> findManyClientes(std::optional<QString> search) = 0;
    /// Nothing for no id or an id without a client.
    [[nodiscard]] virtual QCoro::Task<std::optional<ClienteRow>> getClienteRowOrNull(std::optional<QString> id) = 0;
    /// NotFoundDomainError "Cliente não encontrado" for an id without a client.
    [[nodiscard]] virtual QCoro::Task<ClienteEntity> getClienteById(QString id) = 0;
};

} // namespace pdv
