#include "core/pessoa/infra/repositories/clientes_db_repository.h"

#include "core/pessoa/application/cliente_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"
#include "shared/sql/row_omissions.h"
#include "shared/sql/search_fold.h"

namespace pdv {

namespace {

using sql::ColumnRef;
using sql::Condition;

const QString &clientesClienteTable() {
    static const QString name = QStringLiteral("cliente");
    return name;
}
const QString &clientesEnderecoTable() {
    static const QString name = QStringLiteral("endereco");
    return name;
}
const QString &clientesRegiaoTable() {
    static const QString name = QStringLiteral("regiao");
    return name;
}

/// The clients with their address and region, left-joined: a missing address or region reads as nothing.
sql::SelectQuery clientesSelect(AppDatabase &db) {
    sql::SelectQuery query;
    query.table = &db.cliente().info();
    query.distinct = false;
    query.joins.push_back({&db.endereco().info(), clientesEnderecoTable(),
                           ColumnRef(clientesClienteTable(), QStringLiteral("endereco_id")), QStringLiteral("id"),
                           true});
    query.joins.push_back({&db.regiao().info(), clientesRegiaoTable(),
                           ColumnRef(clientesEnderecoTable(), QStringLiteral("regiao_id")), QStringLiteral("id"),
                           true});
    return query;
}

ClienteRow clientesRowOf(AppDatabase &db, const sql::SqlRow &row) {
    ClienteRow out{db.cliente().map(row, clientesClienteTable()), std::nullopt, std::nullopt};
    if (!row.at(clientesEnderecoTable() + QStringLiteral(".id")).isNull()) {
        // An address synced without its region reads as one whose region is gone: the client stays listed
        // with the street it has, instead of one such row failing the whole list.
        const int regiaoId = row.indexOf(clientesEnderecoTable() + QStringLiteral(".regiao_id"));
        if (regiaoId >= 0 && row.at(regiaoId).isNull()) {
            sql::SqlRow semRegiao = row;
            semRegiao.at(regiaoId) = sql::SqlValue(QString());
            out.endereco = db.endereco().map(semRegiao, clientesEnderecoTable());
        } else {
            out.endereco = db.endereco().map(row, clientesEnderecoTable());
        }
    }
    if (!row.at(clientesRegiaoTable() + QStringLiteral(".id")).isNull())
        out.regiao = db.regiao().map(row, clientesRegiaoTable());
    return out;
}

/// column LIKE %text%, with "%" and "_" matching themselves.
Condition clientesContains(const char *column, const QString &text) {
    return Condition(ColumnRef(clientesClienteTable(), QString::fromLatin1(column)).sql() +
                         QStringLiteral(" LIKE ? ESCAPE '\\'"),
                     {u'%' + sql::escapeLike(text) + u'%'});
}

/// A stored document as its letters and digits compare: "529.982.247-25" (as older versions of this
/// terminal stored it) and "52998224725" (as the back office syncs it) are one document.
QString clientesDocumentoSql(const char *column) {
    return QStringLiteral("upper(replace(replace(replace(replace(%1, '.', ''), '-', ''), '/', ''), ' ', ''))")
        .arg(ColumnRef(clientesClienteTable(), QString::fromLatin1(column)).sql());
}

/// A document's letters and digits, upper-cased.
QString clientesDocumentoNormalizado(const QString &text) {
    QString out;
    for (const QChar ch : text) {
        if ((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) out += ch.toUpper();
    }
    return out;
}

/// What a search looks for in the documents: the typed text without its mask, when it is a piece of a
/// document (digits, with the mask's separators and a CNPJ's letters); none for a name.
std::optional<QString> clientesDocumentoDaBusca(const QString &search) {
    bool temDigito = false;
    for (const QChar ch : search.trimmed()) {
        if (ch >= u'0' && ch <= u'9') {
            temDigito = true;
            continue;
        }
        const bool letra = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
        if (!letra && ch != u'.' && ch != u'-' && ch != u'/' && ch != u' ') return std::nullopt;
    }
    if (!temDigito) return std::nullopt;
    return clientesDocumentoNormalizado(search);
}

Condition clientesDocumentoContem(const char *column, const QString &documento) {
    return Condition(clientesDocumentoSql(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                     {u'%' + sql::escapeLike(documento) + u'%'});
}

std::optional<ClienteRow> clientesRowById(AppDatabase &db, sql::Connection &c, const QString &id) {
    sql::SelectQuery query = clientesSelect(db);
    query.where = ColumnRef(clientesClienteTable(), QStringLiteral("id")).sqlEquals(id);
    const auto rows = c.select(query.sql() + QStringLiteral(" LIMIT 1"), query.params());
    if (rows.empty()) return std::nullopt;
    return clientesRowOf(db, rows.front());
}

/// The clients the query finds, newest first; rows that can't be read are left out and counted.
ReadList<ClienteEntity> clientesNewestFirst(AppDatabase &db, sql::Connection &c, sql::SelectQuery query) {
    query.orderBy.push_back(ColumnRef(clientesClienteTable(), QStringLiteral("data_criacao")).desc());
    ReadList<ClienteEntity> clientes;
    sql::RowOmissions omissions(clientesClienteTable());
    for (const auto &row : query.run(c)) {
        auto cliente = omissions.tryRead(row, [&] { return ClienteMapper::clienteFromRowToEntity(clientesRowOf(db, row)); });
        if (cliente) clientes.push_back(std::move(*cliente));
    }
    clientes.omitted = omissions.count();
    return clientes;
}

} // namespace

ClientesDbRepository::ClientesDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<ReadList<ClienteEntity>> ClientesDbRepository::findManyClientes(std::optional<QString> search) {
    return m_db->run([this, &search](sql::Connection &c) {
        sql::SelectQuery query = clientesSelect(*m_db);
        if (search && !search->trimmed().isEmpty()) {
            const auto folded = [&search](const char *column) {
                return sql::foldedContains(ColumnRef(clientesClienteTable(), QString::fromLatin1(column)).sql(), *search);
            };
            Condition where = folded("nome") || clientesContains("cpf", *search) ||
                              clientesContains("cnpj", *search) || folded("razao_social");
            // The document typed with or without its mask finds it stored either way.
            if (const std::optional<QString> documento = clientesDocumentoDaBusca(*search)) {
                where = std::move(where) || clientesDocumentoContem("cpf", *documento) ||
                        clientesDocumentoContem("cnpj", *documento);
            }
            query.where = std::move(where);
        }
        return clientesNewestFirst(*m_db, c, std::move(query));
    });
}

QCoro::Task<ReadList<ClienteEntity>> ClientesDbRepository::findClientesByDocumento(QString documento) {
    return m_db->run([this, documento = clientesDocumentoNormalizado(documento)](sql::Connection &c) {
        if (documento.isEmpty()) return ReadList<ClienteEntity>();
        sql::SelectQuery query = clientesSelect(*m_db);
        query.where = Condition(clientesDocumentoSql("cpf") + QStringLiteral(" = ?"), {documento}) ||
                      Condition(clientesDocumentoSql("cnpj") + QStringLiteral(" = ?"), {documento});
        return clientesNewestFirst(*m_db, c, std::move(query));
    });
}

QCoro::Task<std::optional<ClienteRow>> ClientesDbRepository::getClienteRowOrNull(std::optional<QString> id) {
    return m_db->run([this, &id](sql::Connection &c) -> std::optional<ClienteRow> {
        if (!id) return std::nullopt;
        return clientesRowById(*m_db, c, *id);
    });
}

std::optional<ClienteRow> ClientesDbRepository::clienteRowOrNull(sql::Connection &c, const QString &id) const {
    return clientesRowById(*m_db, c, id);
}

QHash<QString, ClienteRow> ClientesDbRepository::clienteRowsByIds(sql::Connection &c, const QStringList &ids) const {
    // Made once: the read-back of a page of sales runs it.
    static const sql::StatementsByCount statements(
        clientesSelect(*m_db).sql() + QStringLiteral(" WHERE ") +
            ColumnRef(clientesClienteTable(), QStringLiteral("id")).sql() + QStringLiteral(" IN ("),
        QStringLiteral(")"));
    constexpr qsizetype slice = 500;
    QHash<QString, ClienteRow> out;
    for (qsizetype start = 0; start < ids.size(); start += slice) {
        sql::SqlParams params;
        for (qsizetype i = start; i < std::min(ids.size(), start + slice); ++i) params.emplace_back(ids.at(i));
        for (const sql::SqlRow &row : c.select(statements.forCount(int(params.size())), params)) {
            ClienteRow cliente = clientesRowOf(*m_db, row);
            const QString id = cliente.cliente.id;
            if (!out.contains(id)) out.insert(id, std::move(cliente));
        }
    }
    return out;
}

QCoro::Task<ClienteEntity> ClientesDbRepository::getClienteById(QString id) {
    return m_db->run([this, &id](sql::Connection &c) {
        // A client that is there but can't be read is named as such, not as one not found.
        const auto row = sql::readRecord(clientesClienteTable(), id, OmittedRows::Cliente, QString(),
                                         [&] { return clientesRowById(*m_db, c, id); });
        if (!row) throw NotFoundDomainError(QStringLiteral("Cliente não encontrado"));
        return sql::readRecord(clientesClienteTable(), id, OmittedRows::Cliente, QString(),
                               [&] { return ClienteMapper::clienteFromRowToEntity(*row); });
    });
}

} // namespace pdv
