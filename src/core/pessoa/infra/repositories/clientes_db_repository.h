#pragma once

#include "core/pessoa/domain/ports/clientes_repository_contract.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace pdv {

class AppDatabase;
namespace sql {
class Connection;
}

/// The clients over the local database, each with its address and region when they are stored (a
/// client whose address is missing is still listed and found); holds the database and nothing else.
class ClientesDbRepository final : public ClientesRepositoryContract {
public:
    explicit ClientesDbRepository(std::shared_ptr<AppDatabase> database);

    /// Newest first. A search that is not blank keeps the clients whose name, legal name or document holds
    /// it; a piece of a document matches typed with or without its mask, whether the client's document is
    /// stored with its mask or without.
    [[nodiscard]] QCoro::Task<ReadList<ClienteEntity>> findManyClientes(std::optional<QString> search) override;
    /// The clients whose CPF or CNPJ is this document, compared by letters and digits alone; none for a
    /// text without any.
    [[nodiscard]] QCoro::Task<ReadList<ClienteEntity>> findClientesByDocumento(QString documento);
    [[nodiscard]] QCoro::Task<std::optional<ClienteRow>> getClienteRowOrNull(std::optional<QString> id) override;
    [[nodiscard]] QCoro::Task<ClienteEntity> getClienteById(QString id) override;
    /// getClienteRowOrNull on a connection already in use, for reads that must run inside a transaction.
    [[nodiscard]] std::optional<ClienteRow> clienteRowOrNull(sql::Connection &c, const QString &id) const;
    /// The stored clients among ids, by id, in one statement per 500 ids; an id not stored is left out.
    [[nodiscard]] QHash<QString, ClienteRow> clienteRowsByIds(sql::Connection &c, const QStringList &ids) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
