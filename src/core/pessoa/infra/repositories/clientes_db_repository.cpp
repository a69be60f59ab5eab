#include "core/pessoa/infra/repositories/clientes_db_repository.h"

#include "core/pessoa/application/cliente_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"

namespace pdv {

namespace {

using sql::ColumnRef;
using sql::Condition;

const QString &clienteTableName() {
    static const QString name = QStringLiteral("cliente");
    return name;
}
const QString &enderecoTableName() {
    static const QString name = QStringLiteral("endereco");
    return name;
}
const QString &regiaoTableName() {
    static const QString name = QStringLiteral("regiao");
    return name;
}

/// The clients with their address and region, left-joined: a missing address or region reads as nothing.
sql::SelectQuery clientesComEndereco(AppDatabase &db) {
    sql::SelectQuery query;
    query.table = &db.cliente().info();
    query.distinct = false;
    query.joins.push_back({&db.endereco().info(), enderecoTableName(),
                           ColumnRef(clienteTableName(), QStringLiteral("endereco_id")), QStringLiteral("id"), true});
    query.joins.push_back({&db.regiao().info(), regiaoTableName(),
                           ColumnRef(enderecoTableName(), QStringLiteral("regiao_id")), QStringLiteral("id"), true});
    return query;
}

ClienteRow clienteRowOf(AppDatabase &db, const sql::SqlRow &row) {
    ClienteRow out{db.cliente().map(row, clienteTableName()), std::nullopt, std::nullopt};
    if (!row.at(enderecoTableName() + QStringLiteral(".id")).isNull()) {
        out.endereco = db.endereco().map(row, enderecoTableName());
    }
    if (!row.at(regiaoTableName() + QStringLiteral(".id")).isNull()) out.regiao = db.regiao().map(row, regiaoTableName());
    return out;
}

/// column LIKE %text%, with "%" and "_" matching themselves.
Condition clienteContains(const char *column, const QString &text) {
    return Condition(ColumnRef(clienteTableName(), QString::fromLatin1(column)).sql() +
                         QStringLiteral(" LIKE ? ESCAPE '\\'"),
                     {u'%' + sql::escapeLike(text) + u'%'});
}

std::optional<ClienteRow> clienteRowById(AppDatabase &db, sql::Connection &c, const QString &id) {
    sql::SelectQuery query = clientesComEndereco(db);
    query.where = ColumnRef(clienteTableName(), QStringLiteral("id")).sqlEquals(id);
    const auto rows = c.select(query.sql() + QStringLiteral(" LIMIT 1"), query.params());
    if (rows.empty()) return std::nullopt;
    return clienteRowOf(db, rows.front());
}

} // namespace

ClientesDbRepository::ClientesDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<std::vector<ClienteEntity>> ClientesDbRepository::findManyClientes(std::optional<QString> search) {
    return m_db->run([this, &search](sql::Connection &c) {
        sql::SelectQuery query = clientesComEndereco(*m_db);
        if (search && !search->trimmed().isEmpty()) {
            query.where = clienteContains("nome", *search) || clienteContains("cpf", *search) ||
                          clienteContains("cnpj", *search) || clienteContains("razao_social", *search);
        }
        query.orderBy.push_back(ColumnRef(clienteTableName(), QStringLiteral("data_criacao")).desc());
        std::vector<ClienteEntity> clientes;
        for (const auto &row : query.run(c)) {
            clientes.push_back(ClienteMapper::clienteFromRowToEntity(clienteRowOf(*m_db, row)));
        }
        return clientes;
    });
}

QCoro::Task<std::optional<ClienteRow>> ClientesDbRepository::getClienteRowOrNull(std::optional<QString> id) {
    return m_db->run([this, &id](sql::Connection &c) -> std::optional<ClienteRow> {
        if (!id) return std::nullopt;
        return clienteRowById(*m_db, c, *id);
    });
}

std::optional<ClienteRow> ClientesDbRepository::clienteRowOrNull(sql::Connection &c, const QString &id) const {
    return clienteRowById(*m_db, c, id);
}

QCoro::Task<ClienteEntity> ClientesDbRepository::getClienteById(QString id) {
    return m_db->run([this, &id](sql::Connection &c) {
        const auto row = clienteRowById(*m_db, c, id);
        if (!row) throw NotFoundDomainError(QStringLiteral("Cliente não encontrado"));
        return ClienteMapper::clienteFromRowToEntity(*row);
    });
}

} // namespace pdv
