/*
 * Describes the six menu tables (product groups, products, complements, complement groups and the
 * two link tables) and constructs their table objects. For each table a describe function
 * assembles the columns and the id key, and a second function keeps the result in a static that
 * the table's constructor passes to the base. Three of the tables also have a companion with an
 * insert factory, which gathers the values of a new row. Nothing here runs SQL.
 */
#include "database/local_db/schema/cardapio.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<GrupoProduto, sql::NoCompanion>> describeGrupoProdutosTable() {
    // With sql::NoCompanion there is no companion member to bind a rowid to, so this description
    // has no rowid call, unlike those of the three tables with companions.
    sql::TableDescription<GrupoProduto, sql::NoCompanion> d;
    describeGrupoProdutosColumns(d);
    // Set on all six descriptions here, which belong to the synced registry tables; the local
    // cache_entries description does without it.
    d.fromPeers();
    return d.build(QStringLiteral("grupo_produtos"), QStringLiteral("GrupoProduto"), QString(), {QStringLiteral("id")});
}

// The static is initialised on the first call, and C++ makes that initialisation happen once even
// when threads race for it. Every later call returns another pointer to the same const
// description, so table objects stay cheap to create.
std::shared_ptr<const sql::TableDescription<GrupoProduto, sql::NoCompanion>> grupoProdutosDescription() {
    static const auto description = describeGrupoProdutosTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ProdutoData, sql::NoCompanion>> describeProdutoTable() {
    sql::TableDescription<ProdutoData, sql::NoCompanion> d;
    describeProdutoColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("produto"), QStringLiteral("ProdutoData"), QString(), {QStringLiteral("id")});
}

// Shared by the plain table and its aliases: the alias goes to the table object, never into the
// description.
std::shared_ptr<const sql::TableDescription<ProdutoData, sql::NoCompanion>> produtoDescription() {
    static const auto description = describeProdutoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ComplementoProdutoData, sql::NoCompanion>>
describeComplementoProdutoTable() {
    sql::TableDescription<ComplementoProdutoData, sql::NoCompanion> d;
    describeComplementoProdutoColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("complemento_produto"), QStringLiteral("ComplementoProdutoData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ComplementoProdutoData, sql::NoCompanion>> complementoProdutoDescription() {
    static const auto description = describeComplementoProdutoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion>>
describeGrupoComplementosTable() {
    sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion> d;
    using C = GrupoComplementosCompanion;
    describeGrupoComplementosColumns(d);
    // The companion's rowid is bound apart from the ordinary columns, which lets an insert supply
    // one without making it part of the GrupoComplemento row.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("grupo_complementos"), QStringLiteral("GrupoComplemento"),
                   QStringLiteral("GrupoComplementosCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion>>
grupoComplementosDescription() {
    static const auto description = describeGrupoComplementosTable();
    return description;
}

using ComplementoGrupoComplementosMapDescription =
    sql::TableDescription<ComplementoGrupoComplementosMapData, ComplementoGrupoComplementosMapCompanion>;

// A link row has an id of its own as key. The pair of complement and group is not declared unique
// in this function.
std::shared_ptr<const ComplementoGrupoComplementosMapDescription>
describeComplementoGrupoComplementosMapTable() {
    ComplementoGrupoComplementosMapDescription d;
    using C = ComplementoGrupoComplementosMapCompanion;
    describeComplementoGrupoComplementosMapColumns(d);
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("complemento_grupo_complementos_map"),
                   QStringLiteral("ComplementoGrupoComplementosMapData"),
                   QStringLiteral("ComplementoGrupoComplementosMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const ComplementoGrupoComplementosMapDescription>
complementoGrupoComplementosMapDescription() {
    static const auto description = describeComplementoGrupoComplementosMapTable();
    return description;
}

// Same shape as the complement link above, but it ties a group to a product instead of to a
// complement.
std::shared_ptr<const sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion>>
describeProdutoGrupoComplementoMapTable() {
    sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion> d;
    using C = ProdutoGrupoComplementoMapCompanion;
    describeProdutoGrupoComplementoMapColumns(d);
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("produto_grupo_complemento_map"), QStringLiteral("ProdutoGrupoComplementoMapData"),
                   QStringLiteral("ProdutoGrupoComplementoMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion>>
produtoGrupoComplementoMapDescription() {
    static const auto description = describeProdutoGrupoComplementoMapTable();
    return description;
}

} // namespace

// This table takes no alias, so it passes only the shared description and leaves the base's alias
// at its default.
GrupoProdutosTable::GrupoProdutosTable(sql::Database *database) : Table(database, grupoProdutosDescription()) {}

ProdutoTable::ProdutoTable(sql::Database *database, QString alias)
    : Table(database, produtoDescription(), std::move(alias)) {}

ComplementoProdutoTable::ComplementoProdutoTable(sql::Database *database, QString alias)
    : Table(database, complementoProdutoDescription(), std::move(alias)) {}

// Builds a companion for a new row. The ten plain parameters are always set, so the caller cannot
// forget one; the two sql::Value parameters may stay absent and are then left out of the insert.
// Mind the argument order: qtdMinima, qtdMaxima and ordem are three integers in a row, so 1, 3, 0
// means minimum 1, maximum 3, position 0, and a swap would still compile.
GrupoComplementosCompanion GrupoComplementosCompanion::insert(QString id, QString nome, bool obrigatorio,
                                                              qint64 qtdMinima, qint64 qtdMaxima, qint64 ordem,
                                                              bool ativo, QString empresaId, QString dataCriacao,
                                                              QString dataAtualizacao,
                                                              sql::Value<std::optional<QString>> dataExclusao,
                                                              sql::Value<qint64> rowid) {
    GrupoComplementosCompanion c;
    c.id = std::move(id);
    c.nome = std::move(nome);
    c.obrigatorio = obrigatorio;
    c.qtdMinima = qtdMinima;
    c.qtdMaxima = qtdMaxima;
    c.ordem = ordem;
    c.ativo = ativo;
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.dataAtualizacao = std::move(dataAtualizacao);
    // Three states pass through unchanged: absent leaves the column out, a present null writes
    // NULL, and a present text writes that text.
    c.dataExclusao = std::move(dataExclusao);
    c.rowid = std::move(rowid);
    return c;
}

// Links one complement to one group. Every id is a QString, so the compiler does not notice
// complementoId and grupoComplementosId being exchanged. The ids are taken as given, without
// looking up the rows they name.
ComplementoGrupoComplementosMapCompanion
ComplementoGrupoComplementosMapCompanion::insert(QString id, QString complementoId, QString grupoComplementosId,
                                                 QString empresaId, QString dataCriacao, sql::Value<qint64> rowid) {
    ComplementoGrupoComplementosMapCompanion c;
    c.id = std::move(id);
    c.complementoId = std::move(complementoId);
    c.grupoComplementosId = std::move(grupoComplementosId);
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.rowid = std::move(rowid);
    return c;
}

// The product comes before the group here, as the complement does in the other link's factory.
// Only rowid may be left absent.
ProdutoGrupoComplementoMapCompanion ProdutoGrupoComplementoMapCompanion::insert(QString id, QString produtoId,
                                                                                QString grupoComplementosId,
                                                                                QString empresaId, QString dataCriacao,
                                                                                sql::Value<qint64> rowid) {
    ProdutoGrupoComplementoMapCompanion c;
    c.id = std::move(id);
    c.produtoId = std::move(produtoId);
    c.grupoComplementosId = std::move(grupoComplementosId);
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.rowid = std::move(rowid);
    return c;
}

// The alias lets one query name this table more than once, while each instance uses the same
// description.
GrupoComplementosTable::GrupoComplementosTable(sql::Database *database, QString alias)
    : Table(database, grupoComplementosDescription(), std::move(alias)) {}

// Neither link table accepts an alias, so a query built from these objects refers to them without
// one.
ComplementoGrupoComplementosMapTable::ComplementoGrupoComplementosMapTable(sql::Database *database)
    : Table(database, complementoGrupoComplementosMapDescription()) {}

ProdutoGrupoComplementoMapTable::ProdutoGrupoComplementoMapTable(sql::Database *database)
    : Table(database, produtoGrupoComplementoMapDescription()) {}

} // namespace pdv
