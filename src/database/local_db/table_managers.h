#pragma once

#include "database/local_db/schema/cardapio.h"
#include "shared/sql/query.h"

#include <qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabase;

// Typed queries over the complement groups and their two link tables: a manager starts a query over
// one table, `filter` and `orderBy` refine it (each refinement is a new manager; the old one is kept),
// and `get`, `getSingleOrNull` and `getWithReferences` read it. Conditions come from composers that name
// the table's columns, so callers write no SQL and every value is bound.

/// The name under which a joined table, or a table's links, is known: the linking table and column,
/// then the linked table and column, joined by two underscores.
[[nodiscard]] QString linkAlias(const QString &fromTable, const QString &fromColumn, const QString &toTable,
                                const QString &toColumn);

/// The conditions a query can put on a complement group.
class GrupoComplementosFilterComposer {
public:
    explicit GrupoComplementosFilterComposer(sql::ColumnRef id) : m_id(std::move(id)) {}
    [[nodiscard]] const sql::ColumnRef &id() const { return m_id; }

private:
    sql::ColumnRef m_id;
};

/// The orderings of a query over the complement groups.
class GrupoComplementosOrderingComposer {
public:
    [[nodiscard]] sql::ColumnRef id() const;
};

/// The conditions a query can put on a complement-to-group link.
class ComplementoGrupoComplementosMapFilterComposer {
public:
    [[nodiscard]] sql::ColumnRef id() const;
    /// The group the link names. A group is reached here only through its key, which the link holds
    /// itself: the condition goes on the link's own column and the query needs no join.
    [[nodiscard]] GrupoComplementosFilterComposer grupoComplementosId() const;
};

/// The orderings of a query over the complement-to-group links.
class ComplementoGrupoComplementosMapOrderingComposer {
public:
    [[nodiscard]] sql::ColumnRef id() const;
};

/// The conditions a query can put on a product-to-group link.
class ProdutoGrupoComplementoMapFilterComposer {
public:
    [[nodiscard]] sql::ColumnRef id() const;
    /// The group the link names; as for the complement links, a condition on its key needs no join.
    [[nodiscard]] GrupoComplementosFilterComposer grupoComplementosId() const;
};

/// The orderings of a query over the product-to-group links.
class ProdutoGrupoComplementoMapOrderingComposer {
public:
    [[nodiscard]] sql::ColumnRef id() const;
};

namespace table_managers {
/// What a manager holds; each refinement copies it.
struct QueryState {
    AppDatabase *db = nullptr;
    std::optional<sql::Condition> where;
    std::vector<sql::Join> joins;
    std::vector<sql::Ordering> orderBy;

    [[nodiscard]] QueryState filtered(const sql::Condition &condition) const;
    [[nodiscard]] QueryState ordered(sql::Ordering ordering) const;
    [[nodiscard]] sql::SelectQuery select(const sql::TableInfo &table) const;
};
} // namespace table_managers

/// What a complement link read with its joins brings along.
struct ComplementoGrupoComplementosMapReferences {
    /// The complement and the group read through the manager's joins; nothing when that join was not
    /// asked for or the link names a row that is not there.
    std::optional<ComplementoProdutoData> complemento;
    std::optional<GrupoComplemento> grupoComplementos;

    /// The tables under the aliases the joins give them.
    [[nodiscard]] static ComplementoProdutoTable complementoIdTable(AppDatabase &db);
    [[nodiscard]] static GrupoComplementosTable grupoComplementosIdTable(AppDatabase &db);
};

struct ComplementoGrupoComplementosMapWithReferences {
    ComplementoGrupoComplementosMapData row;
    ComplementoGrupoComplementosMapReferences refs;
};

/// Queries over complemento_grupo_complementos_map.
class ComplementoGrupoComplementosMapTableManager {
public:
    using FilterBuilder = std::function<sql::Condition(const ComplementoGrupoComplementosMapFilterComposer &)>;
    using OrderingBuilder = std::function<sql::Ordering(const ComplementoGrupoComplementosMapOrderingComposer &)>;

    explicit ComplementoGrupoComplementosMapTableManager(AppDatabase &db);

    /// Only the rows that also meet the builder's condition.
    [[nodiscard]] ComplementoGrupoComplementosMapTableManager filter(const FilterBuilder &builder) const;
    /// Orders by the builder's term after any earlier ones.
    [[nodiscard]] ComplementoGrupoComplementosMapTableManager orderBy(const OrderingBuilder &builder) const;
    /// Joins the complement and the group of each link, so that `getWithReferences` brings them along.
    [[nodiscard]] ComplementoGrupoComplementosMapTableManager prefetch(bool complementoId,
                                                                     bool grupoComplementosId) const;

    // Inside a run or transaction body.
    [[nodiscard]] std::vector<ComplementoGrupoComplementosMapData> get(sql::Connection &c) const;
    /// Nothing, or the one row; fails with StateError when more than one row matches.
    [[nodiscard]] std::optional<ComplementoGrupoComplementosMapData> getSingleOrNull(sql::Connection &c) const;
    [[nodiscard]] std::vector<ComplementoGrupoComplementosMapWithReferences> getWithReferences(
        sql::Connection &c) const;

    // Each in one transaction.
    [[nodiscard]] QCoro::Task<std::vector<ComplementoGrupoComplementosMapData>> get() const;
    [[nodiscard]] QCoro::Task<std::optional<ComplementoGrupoComplementosMapData>> getSingleOrNull() const;
    [[nodiscard]] QCoro::Task<std::vector<ComplementoGrupoComplementosMapWithReferences>> getWithReferences() const;

private:
    table_managers::QueryState m_state;
};

/// What a product link read with its joins brings along.
struct ProdutoGrupoComplementoMapReferences {
    /// The product and the group read through the manager's joins; nothing when that join was not asked
    /// for or the link names a row that is not there.
    std::optional<ProdutoData> produto;
    std::optional<GrupoComplemento> grupoComplementos;

    /// The tables under the aliases the joins give them.
    [[nodiscard]] static ProdutoTable produtoIdTable(AppDatabase &db);
    [[nodiscard]] static GrupoComplementosTable grupoComplementosIdTable(AppDatabase &db);
};

struct ProdutoGrupoComplementoMapWithReferences {
    ProdutoGrupoComplementoMapData row;
    ProdutoGrupoComplementoMapReferences refs;
};

/// Queries over produto_grupo_complemento_map.
class ProdutoGrupoComplementoMapTableManager {
public:
    using FilterBuilder = std::function<sql::Condition(const ProdutoGrupoComplementoMapFilterComposer &)>;
    using OrderingBuilder = std::function<sql::Ordering(const ProdutoGrupoComplementoMapOrderingComposer &)>;

    explicit ProdutoGrupoComplementoMapTableManager(AppDatabase &db);

    [[nodiscard]] ProdutoGrupoComplementoMapTableManager filter(const FilterBuilder &builder) const;
    [[nodiscard]] ProdutoGrupoComplementoMapTableManager orderBy(const OrderingBuilder &builder) const;
    /// Joins the product and the group of each link, so that `getWithReferences` brings them along.
    [[nodiscard]] ProdutoGrupoComplementoMapTableManager prefetch(bool produtoId, bool grupoComplementosId) const;

    // Inside a run or transaction body.
    [[nodiscard]] std::vector<ProdutoGrupoComplementoMapData> get(sql::Connection &c) const;
    /// Nothing, or the one row; fails with StateError when more than one row matches.
    [[nodiscard]] std::optional<ProdutoGrupoComplementoMapData> getSingleOrNull(sql::Connection &c) const;
    [[nodiscard]] std::vector<ProdutoGrupoComplementoMapWithReferences> getWithReferences(sql::Connection &c) const;

    // Each in one transaction.
    [[nodiscard]] QCoro::Task<std::vector<ProdutoGrupoComplementoMapData>> get() const;
    [[nodiscard]] QCoro::Task<std::optional<ProdutoGrupoComplementoMapData>> getSingleOrNull() const;
    [[nodiscard]] QCoro::Task<std::vector<ProdutoGrupoComplementoMapWithReferences>> getWithReferences() const;

private:
    table_managers::QueryState m_state;
};

/// The links of one fetched group: as queries, and as rows when the manager prefetched them.
class GrupoComplementosReferences {
public:
    GrupoComplementosReferences(AppDatabase &db, QString grupoId,
                                std::optional<std::vector<ComplementoGrupoComplementosMapData>> complementos = {},
                                std::optional<std::vector<ProdutoGrupoComplementoMapData>> produtos = {});

    /// The links whose grupo_complementos_id is this group's id.
    [[nodiscard]] ComplementoGrupoComplementosMapTableManager complementoGrupoComplementosMapRefs() const;
    [[nodiscard]] ProdutoGrupoComplementoMapTableManager produtoGrupoComplementoMapRefs() const;

    /// The links read with the group, when the manager prefetched them (empty for a group without any).
    [[nodiscard]] const std::optional<std::vector<ComplementoGrupoComplementosMapData>> &
    prefetchedComplementoGrupoComplementosMap() const {
        return m_complementos;
    }
    [[nodiscard]] const std::optional<std::vector<ProdutoGrupoComplementoMapData>> &
    prefetchedProdutoGrupoComplementoMap() const {
        return m_produtos;
    }

    /// The names the prefetched links are filed under.
    [[nodiscard]] static QString complementoGrupoComplementosMapRefsTable();
    [[nodiscard]] static QString produtoGrupoComplementoMapRefsTable();

private:
    AppDatabase *m_db;
    QString m_grupoId;
    std::optional<std::vector<ComplementoGrupoComplementosMapData>> m_complementos;
    std::optional<std::vector<ProdutoGrupoComplementoMapData>> m_produtos;
};

struct GrupoComplementoWithReferences {
    GrupoComplemento row;
    GrupoComplementosReferences refs;
};

/// Queries over grupo_complementos.
class GrupoComplementosTableManager {
public:
    using FilterBuilder = std::function<sql::Condition(const GrupoComplementosFilterComposer &)>;
    using OrderingBuilder = std::function<sql::Ordering(const GrupoComplementosOrderingComposer &)>;

    explicit GrupoComplementosTableManager(AppDatabase &db);

    /// Only the groups that also meet the builder's condition.
    [[nodiscard]] GrupoComplementosTableManager filter(const FilterBuilder &builder) const;
    /// Orders by the builder's term after any earlier ones.
    [[nodiscard]] GrupoComplementosTableManager orderBy(const OrderingBuilder &builder) const;
    /// Reads the chosen links of all fetched groups with them, in one query per kind of link, and gives
    /// each group its own (`getWithReferences`).
    [[nodiscard]] GrupoComplementosTableManager prefetch(bool complementoGrupoComplementosMapRefs,
                                                       bool produtoGrupoComplementoMapRefs) const;

    // Inside a run or transaction body.
    [[nodiscard]] std::vector<GrupoComplemento> get(sql::Connection &c) const;
    /// Nothing, or the one group; fails with StateError when more than one group matches.
    [[nodiscard]] std::optional<GrupoComplemento> getSingleOrNull(sql::Connection &c) const;
    [[nodiscard]] std::vector<GrupoComplementoWithReferences> getWithReferences(sql::Connection &c) const;

    // Each in one transaction.
    [[nodiscard]] QCoro::Task<std::vector<GrupoComplemento>> get() const;
    [[nodiscard]] QCoro::Task<std::optional<GrupoComplemento>> getSingleOrNull() const;
    [[nodiscard]] QCoro::Task<std::vector<GrupoComplementoWithReferences>> getWithReferences() const;

private:
    table_managers::QueryState m_state;
    bool m_prefetchComplementos = false;
    bool m_prefetchProdutos = false;
};

/// The entry to the typed queries of the database (AppDatabase::managers).
class AppDatabaseManager {
public:
    explicit AppDatabaseManager(AppDatabase &db) : m_db(&db) {}
    [[nodiscard]] GrupoComplementosTableManager grupoComplementos() const {
        return GrupoComplementosTableManager(*m_db);
    }

private:
    AppDatabase *m_db;
};

} // namespace pdv
