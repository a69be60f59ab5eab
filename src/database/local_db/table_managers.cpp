/*
 * Runs the typed queries over complement groups and their two link tables. Composers give a
 * caller's builder the column references it needs, and a manager keeps the resulting conditions,
 * orderings and joins in a QueryState, from which select() makes the query when a read method
 * runs. Link managers bring related rows along through joins in that same query, whereas the group
 * manager reads its links in separate queries after the groups. The read methods that take a
 * connection do the work; their coroutine twins wrap them in a transaction.
 */
#include "database/local_db/table_managers.h"

#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

#include <QHash>

namespace pdv {

namespace {

// The composers qualify columns with these plain table names. That fits because select() sets no
// alias for the table a manager reads; the joined tables are the ones that get aliases.
QString grupoTable() { return QStringLiteral("grupo_complementos"); }
QString complementoMapTable() { return QStringLiteral("complemento_grupo_complementos_map"); }
QString produtoMapTable() { return QStringLiteral("produto_grupo_complemento_map"); }
QString idColumn() { return QStringLiteral("id"); }
// Both link tables call their group key by this name, so one helper serves the two of them.
QString grupoIdColumn() { return QStringLiteral("grupo_complementos_id"); }

/// At most this many ids are bound in one IN list, well below SQLite's limit on bound values.
constexpr qsizetype kIdsPerQuery = 500;

// Turns a result into at most one row: 0 rows give nothing, 1 row gives that row, and 3 rows throw
// a StateError that carries the table name and the count 3. The query itself is not limited, so
// the matching rows have all been read by then.
template <class Row>
std::optional<Row> single(std::vector<Row> rows, const QString &table) {
    if (rows.size() > 1) {
        throw StateError(QStringLiteral("Mais de uma linha em %1 onde se esperava no máximo uma (%2)")
                             .arg(table)
                             .arg(rows.size()));
    }
    if (rows.empty()) return std::nullopt;
    // The vector is this function's own copy, so its row can be moved out rather than copied.
    return std::move(rows.front());
}

/// The row a left join brought, read under the table's alias; nothing when the join was not made or
/// found no row.
template <class Table>
auto joinedRow(const Table &aliased, const sql::SqlRow &row) -> std::optional<decltype(aliased.map(row))> {
    const QString prefix = aliased.aliasedName();
    // Looks for the joined table's id under its alias, for example
    // complemento_grupo_complementos_map__grupo_complementos_id__grupo_complementos__id.id. A
    // negative index means the query has no such column because the join was not requested.
    const int index = row.indexOf(prefix + u'.' + idColumn());
    // A left join without a match fills the joined columns with null. The id tells the two cases
    // apart, since other columns may be null in a row that does exist.
    if (index < 0 || row.at(index).isNull()) return std::nullopt;
    return aliased.map(row, prefix);
}

// Runs the query and maps each row under the name the table has in it. With joins present several
// tables have an id column, and that prefix keeps the main table's values apart from the joined
// ones.
template <class Table>
auto readRows(const Table &table, const sql::SelectQuery &query, sql::Connection &c) {
    // The map call sits inside decltype and is never executed; it just names the row type, so one
    // template serves each table.
    std::vector<decltype(table.map(sql::SqlRow()))> out;
    for (const auto &row : query.run(c)) out.push_back(table.map(row, query.nameInQuery()));
    return out;
}

/// The links of the given groups, by group id, read with as few queries as the ids allow.
template <class Manager>
auto linksByGroup(const Manager &links, const QStringList &grupoIds, sql::Connection &c) {
    // The get call in decltype is not executed either: it supplies the vector type of this
    // manager's rows.
    QHash<QString, decltype(links.get(c))> out;
    // Walks the ids in slices. With 1200 ids the slices start at 0, 500 and 1000 and hold 500, 500
    // and 200 ids, which makes three queries; an empty list makes none. The ids should be
    // distinct, because one that turned up in two slices would have its links added twice.
    for (qsizetype i = 0; i < grupoIds.size(); i += kIdsPerQuery) {
        sql::SqlParams ids;
        for (const QString &id : grupoIds.mid(i, kIdsPerQuery)) ids.emplace_back(id);
        // filter returns a new manager and leaves links as it was, so the condition of one slice
        // does not pile up on the next. It also calls the builder before returning, so capturing
        // the local ids by reference is enough.
        const auto filtered = links.filter([&ids](const auto &f) { return f.grupoComplementosId().id().isIn(ids); });
        // The key is looked up before push_back moves the row, so the group id is still intact
        // when it is read. Links keep the order in which the query returns them within their
        // group.
        for (auto &row : filtered.get(c)) out[row.grupoComplementosId].push_back(std::move(row));
    }
    return out;
}

} // namespace

// Including the columns keeps aliases distinct when one table links to another through more than
// one column. The reading side must build the name from the same four parts as the join, or the
// joined row is not found.
QString linkAlias(const QString &fromTable, const QString &fromColumn, const QString &toTable,
                  const QString &toColumn) {
    return QStringList{fromTable, fromColumn, toTable, toColumn}.join(QStringLiteral("__"));
}

// Composers.

sql::ColumnRef GrupoComplementosOrderingComposer::id() const { return {grupoTable(), idColumn()}; }

sql::ColumnRef ComplementoGrupoComplementosMapFilterComposer::id() const {
    return {complementoMapTable(), idColumn()};
}

// Reuses the group's composer but hands it the link's own key column. So
// f.grupoComplementosId().id() means complemento_grupo_complementos_map.grupo_complementos_id
// here, while the group manager's f.id() means grupo_complementos.id.
GrupoComplementosFilterComposer ComplementoGrupoComplementosMapFilterComposer::grupoComplementosId() const {
    return GrupoComplementosFilterComposer(sql::ColumnRef(complementoMapTable(), grupoIdColumn()));
}

sql::ColumnRef ComplementoGrupoComplementosMapOrderingComposer::id() const {
    return {complementoMapTable(), idColumn()};
}

sql::ColumnRef ProdutoGrupoComplementoMapFilterComposer::id() const { return {produtoMapTable(), idColumn()}; }

GrupoComplementosFilterComposer ProdutoGrupoComplementoMapFilterComposer::grupoComplementosId() const {
    return GrupoComplementosFilterComposer(sql::ColumnRef(produtoMapTable(), grupoIdColumn()));
}

sql::ColumnRef ProdutoGrupoComplementoMapOrderingComposer::id() const { return {produtoMapTable(), idColumn()}; }

// The state every manager refines.

namespace table_managers {

// Conditions add up with AND: filter(A) followed by filter(B) keeps the rows that meet both, and
// the first condition stands alone. A caller who needs OR has to build it inside one builder.
QueryState QueryState::filtered(const sql::Condition &condition) const {
    QueryState next = *this;
    next.where = where ? *where && condition : condition;
    return next;
}

// Terms are appended, so the first orderBy call is the main sort key and later ones decide between
// rows that tie on it.
QueryState QueryState::ordered(sql::Ordering ordering) const {
    QueryState next = *this;
    next.orderBy.push_back(std::move(ordering));
    return next;
}

sql::SelectQuery QueryState::select(const sql::TableInfo &table) const {
    sql::SelectQuery query;
    // The query stores a pointer, not a copy, so the table info must outlive it. The read methods
    // here hold the table in a local reference until the query has run.
    query.table = &table;
    query.joins = joins;
    query.where = where;
    query.orderBy = orderBy;
    return query;
}

} // namespace table_managers

// Complement links.

ComplementoProdutoTable ComplementoGrupoComplementosMapReferences::complementoIdTable(AppDatabase &db) {
    // Used by prefetch to name the join and by getWithReferences to read it back, so the two agree
    // on the alias.
    return db.complementoProduto().createAlias(linkAlias(complementoMapTable(), QStringLiteral("complemento_id"),
                                                         QStringLiteral("complemento_produto"), idColumn()));
}

GrupoComplementosTable ComplementoGrupoComplementosMapReferences::grupoComplementosIdTable(AppDatabase &db) {
    return db.grupoComplementos().createAlias(
        linkAlias(complementoMapTable(), grupoIdColumn(), grupoTable(), idColumn()));
}

// Starts with no condition, join or ordering, so reading at once returns the whole table. The
// manager keeps a pointer, so the database must outlive it and its copies.
ComplementoGrupoComplementosMapTableManager::ComplementoGrupoComplementosMapTableManager(AppDatabase &db) {
    m_state.db = &db;
}

ComplementoGrupoComplementosMapTableManager
ComplementoGrupoComplementosMapTableManager::filter(const FilterBuilder &builder) const {
    ComplementoGrupoComplementosMapTableManager next = *this;
    // The builder runs right here, not when the query is read, so it may refer to the caller's
    // local variables. An empty std::function would throw std::bad_function_call at this point.
    next.m_state = m_state.filtered(builder(ComplementoGrupoComplementosMapFilterComposer()));
    return next;
}

ComplementoGrupoComplementosMapTableManager
ComplementoGrupoComplementosMapTableManager::orderBy(const OrderingBuilder &builder) const {
    ComplementoGrupoComplementosMapTableManager next = *this;
    next.m_state = m_state.ordered(builder(ComplementoGrupoComplementosMapOrderingComposer()));
    return next;
}

// Passing true adds a join to those already held, while passing false adds nothing and does not
// take back a join from an earlier call.
ComplementoGrupoComplementosMapTableManager
ComplementoGrupoComplementosMapTableManager::prefetch(bool complementoId, bool grupoComplementosId) const {
    ComplementoGrupoComplementosMapTableManager next = *this;
    AppDatabase &db = *m_state.db;
    if (complementoId) {
        // Matches the link's complemento_id with the id of the complement table under its alias.
        sql::addJoin(next.m_state.joins,
                     {&db.complementoProduto().info(),
                      ComplementoGrupoComplementosMapReferences::complementoIdTable(db).aliasedName(),
                      sql::ColumnRef(complementoMapTable(), QStringLiteral("complemento_id")), idColumn(), true});
    }
    if (grupoComplementosId) {
        sql::addJoin(next.m_state.joins,
                     {&db.grupoComplementos().info(),
                      ComplementoGrupoComplementosMapReferences::grupoComplementosIdTable(db).aliasedName(),
                      sql::ColumnRef(complementoMapTable(), grupoIdColumn()), idColumn(), true});
    }
    return next;
}

std::vector<ComplementoGrupoComplementosMapData>
ComplementoGrupoComplementosMapTableManager::get(sql::Connection &c) const {
    const auto &table = m_state.db->complementoGrupoComplementosMap();
    // Joins set by prefetch are still part of this query, but just the link's own columns are
    // mapped; getWithReferences is the method that uses the joined ones.
    return readRows(table, m_state.select(table.info()), c);
}

std::optional<ComplementoGrupoComplementosMapData>
ComplementoGrupoComplementosMapTableManager::getSingleOrNull(sql::Connection &c) const {
    return single(get(c), complementoMapTable());
}

// Builds both aliased tables whether or not prefetch asked for them. joinedRow then yields nothing
// for a join that is not in the query, so no flags need to be kept in the manager.
std::vector<ComplementoGrupoComplementosMapWithReferences>
ComplementoGrupoComplementosMapTableManager::getWithReferences(sql::Connection &c) const {
    AppDatabase &db = *m_state.db;
    const auto &table = db.complementoGrupoComplementosMap();
    const sql::SelectQuery query = m_state.select(table.info());
    const auto complementos = ComplementoGrupoComplementosMapReferences::complementoIdTable(db);
    const auto grupos = ComplementoGrupoComplementosMapReferences::grupoComplementosIdTable(db);
    std::vector<ComplementoGrupoComplementosMapWithReferences> out;
    for (const auto &row : query.run(c)) {
        // The inner braces fill the references by position, complement first and group second, so
        // they depend on the field order of that struct.
        out.push_back({table.map(row, query.nameInQuery()), {joinedRow(complementos, row), joinedRow(grupos, row)}});
    }
    return out;
}

QCoro::Task<std::vector<ComplementoGrupoComplementosMapData>> ComplementoGrupoComplementosMapTableManager::get() const {
    // The argument c selects the overload that does the work. The lambda captures this, so the
    // manager must live until the task has finished; a temporary awaited within the same
    // expression does.
    return m_state.db->transaction([this](sql::Connection &c) { return get(c); });
}

QCoro::Task<std::optional<ComplementoGrupoComplementosMapData>>
ComplementoGrupoComplementosMapTableManager::getSingleOrNull() const {
    // The check for more than one row runs inside the transaction body, so its StateError is
    // thrown there.
    return m_state.db->transaction([this](sql::Connection &c) { return getSingleOrNull(c); });
}

QCoro::Task<std::vector<ComplementoGrupoComplementosMapWithReferences>>
ComplementoGrupoComplementosMapTableManager::getWithReferences() const {
    return m_state.db->transaction([this](sql::Connection &c) { return getWithReferences(c); });
}

// Product links.

ProdutoTable ProdutoGrupoComplementoMapReferences::produtoIdTable(AppDatabase &db) {
    // Gives produto_grupo_complemento_map__produto_id__produto__id.
    return db.produto().createAlias(
        linkAlias(produtoMapTable(), QStringLiteral("produto_id"), QStringLiteral("produto"), idColumn()));
}

GrupoComplementosTable ProdutoGrupoComplementoMapReferences::grupoComplementosIdTable(AppDatabase &db) {
    // The linking table comes first in the alias, so this name differs from the one the complement
    // links use for the same group table.
    return db.grupoComplementos().createAlias(linkAlias(produtoMapTable(), grupoIdColumn(), grupoTable(), idColumn()));
}

ProdutoGrupoComplementoMapTableManager::ProdutoGrupoComplementoMapTableManager(AppDatabase &db) { m_state.db = &db; }

ProdutoGrupoComplementoMapTableManager
ProdutoGrupoComplementoMapTableManager::filter(const FilterBuilder &builder) const {
    ProdutoGrupoComplementoMapTableManager next = *this;
    next.m_state = m_state.filtered(builder(ProdutoGrupoComplementoMapFilterComposer()));
    return next;
}

ProdutoGrupoComplementoMapTableManager
ProdutoGrupoComplementoMapTableManager::orderBy(const OrderingBuilder &builder) const {
    ProdutoGrupoComplementoMapTableManager next = *this;
    next.m_state = m_state.ordered(builder(ProdutoGrupoComplementoMapOrderingComposer()));
    return next;
}

ProdutoGrupoComplementoMapTableManager ProdutoGrupoComplementoMapTableManager::prefetch(bool produtoId,
                                                                                     bool grupoComplementosId) const {
    ProdutoGrupoComplementoMapTableManager next = *this;
    AppDatabase &db = *m_state.db;
    if (produtoId) {
        // Matches the link's produto_id with the product's id. As with the complement links, the
        // alias must be the one getWithReferences reads under.
        sql::addJoin(next.m_state.joins, {&db.produto().info(),
                                          ProdutoGrupoComplementoMapReferences::produtoIdTable(db).aliasedName(),
                                          sql::ColumnRef(produtoMapTable(), QStringLiteral("produto_id")),
                                          idColumn(), true});
    }
    if (grupoComplementosId) {
        sql::addJoin(next.m_state.joins,
                     {&db.grupoComplementos().info(),
                      ProdutoGrupoComplementoMapReferences::grupoComplementosIdTable(db).aliasedName(),
                      sql::ColumnRef(produtoMapTable(), grupoIdColumn()), idColumn(), true});
    }
    return next;
}

std::vector<ProdutoGrupoComplementoMapData> ProdutoGrupoComplementoMapTableManager::get(sql::Connection &c) const {
    const auto &table = m_state.db->produtoGrupoComplementoMap();
    return readRows(table, m_state.select(table.info()), c);
}

std::optional<ProdutoGrupoComplementoMapData>
ProdutoGrupoComplementoMapTableManager::getSingleOrNull(sql::Connection &c) const {
    return single(get(c), produtoMapTable());
}

std::vector<ProdutoGrupoComplementoMapWithReferences>
ProdutoGrupoComplementoMapTableManager::getWithReferences(sql::Connection &c) const {
    AppDatabase &db = *m_state.db;
    const auto &table = db.produtoGrupoComplementoMap();
    const sql::SelectQuery query = m_state.select(table.info());
    const auto produtos = ProdutoGrupoComplementoMapReferences::produtoIdTable(db);
    const auto grupos = ProdutoGrupoComplementoMapReferences::grupoComplementosIdTable(db);
    std::vector<ProdutoGrupoComplementoMapWithReferences> out;
    for (const auto &row : query.run(c)) {
        // The link is read under its own name and each related row under its alias, so the id
        // columns of the three tables do not mix.
        out.push_back({table.map(row, query.nameInQuery()), {joinedRow(produtos, row), joinedRow(grupos, row)}});
    }
    return out;
}

QCoro::Task<std::vector<ProdutoGrupoComplementoMapData>> ProdutoGrupoComplementoMapTableManager::get() const {
    return m_state.db->transaction([this](sql::Connection &c) { return get(c); });
}

QCoro::Task<std::optional<ProdutoGrupoComplementoMapData>>
ProdutoGrupoComplementoMapTableManager::getSingleOrNull() const {
    return m_state.db->transaction([this](sql::Connection &c) { return getSingleOrNull(c); });
}

QCoro::Task<std::vector<ProdutoGrupoComplementoMapWithReferences>>
ProdutoGrupoComplementoMapTableManager::getWithReferences() const {
    return m_state.db->transaction([this](sql::Connection &c) { return getWithReferences(c); });
}

// Groups.

GrupoComplementosReferences::GrupoComplementosReferences(
    AppDatabase &db, QString grupoId, std::optional<std::vector<ComplementoGrupoComplementosMapData>> complementos,
    std::optional<std::vector<ProdutoGrupoComplementoMapData>> produtos)
    : m_db(&db), m_grupoId(std::move(grupoId)), m_complementos(std::move(complementos)),
      m_produtos(std::move(produtos)) {}

// Returns a query that has not run yet, which the caller can refine further. It goes to the
// database when read and takes no account of prefetched rows, so it may differ from them if links
// have changed since.
ComplementoGrupoComplementosMapTableManager GrupoComplementosReferences::complementoGrupoComplementosMapRefs() const {
    const sql::SqlValue id(m_grupoId);
    return ComplementoGrupoComplementosMapTableManager(*m_db).filter(
        [&id](const auto &f) { return f.grupoComplementosId().id().sqlEquals(id); });
}

ProdutoGrupoComplementoMapTableManager GrupoComplementosReferences::produtoGrupoComplementoMapRefs() const {
    const sql::SqlValue id(m_grupoId);
    return ProdutoGrupoComplementoMapTableManager(*m_db).filter(
        [&id](const auto &f) { return f.grupoComplementosId().id().sqlEquals(id); });
}

// Runs from the group to the link table, the reverse of the alias used when a link joins its
// group: grupo_complementos__id__complemento_grupo_complementos_map__grupo_complementos_id.
QString GrupoComplementosReferences::complementoGrupoComplementosMapRefsTable() {
    return linkAlias(grupoTable(), idColumn(), complementoMapTable(), grupoIdColumn());
}

QString GrupoComplementosReferences::produtoGrupoComplementoMapRefsTable() {
    return linkAlias(grupoTable(), idColumn(), produtoMapTable(), grupoIdColumn());
}

GrupoComplementosTableManager::GrupoComplementosTableManager(AppDatabase &db) { m_state.db = &db; }

GrupoComplementosTableManager GrupoComplementosTableManager::filter(const FilterBuilder &builder) const {
    GrupoComplementosTableManager next = *this;
    // This composer has no table of its own, so the group's id column is passed in; the link
    // composers pass their foreign key instead.
    next.m_state = m_state.filtered(builder(GrupoComplementosFilterComposer(sql::ColumnRef(grupoTable(), idColumn()))));
    return next;
}

GrupoComplementosTableManager GrupoComplementosTableManager::orderBy(const OrderingBuilder &builder) const {
    GrupoComplementosTableManager next = *this;
    next.m_state = m_state.ordered(builder(GrupoComplementosOrderingComposer()));
    return next;
}

// Only records what to read. Links are not joined because they would multiply the groups: one with
// 3 complement links and 4 product links would come back as 12 rows. Each call replaces both
// flags, so a later prefetch(false, true) drops an earlier request for complement links.
GrupoComplementosTableManager GrupoComplementosTableManager::prefetch(bool complementoGrupoComplementosMapRefs,
                                                                      bool produtoGrupoComplementoMapRefs) const {
    GrupoComplementosTableManager next = *this;
    next.m_prefetchComplementos = complementoGrupoComplementosMapRefs;
    next.m_prefetchProdutos = produtoGrupoComplementoMapRefs;
    return next;
}

std::vector<GrupoComplemento> GrupoComplementosTableManager::get(sql::Connection &c) const {
    const auto &table = m_state.db->grupoComplementos();
    return readRows(table, m_state.select(table.info()), c);
}

std::optional<GrupoComplemento> GrupoComplementosTableManager::getSingleOrNull(sql::Connection &c) const {
    return single(get(c), grupoTable());
}

// Reads the groups first, because their ids select the links, then files the links by group. For
// 700 groups with both flags set this takes 5 queries: one for the groups and two slices for each
// kind of link. Group order follows the manager's orderBy.
std::vector<GrupoComplementoWithReferences> GrupoComplementosTableManager::getWithReferences(sql::Connection &c) const {
    AppDatabase &db = *m_state.db;
    const std::vector<GrupoComplemento> grupos = get(c);
    QStringList ids;
    for (const auto &grupo : grupos) ids << grupo.id;
    QHash<QString, std::vector<ComplementoGrupoComplementosMapData>> complementos;
    QHash<QString, std::vector<ProdutoGrupoComplementoMapData>> produtos;
    // Starts from a fresh link manager, so the group query's conditions reach the links through
    // the ids alone.
    if (m_prefetchComplementos) complementos = linksByGroup(ComplementoGrupoComplementosMapTableManager(db), ids, c);
    if (m_prefetchProdutos) produtos = linksByGroup(ProdutoGrupoComplementoMapTableManager(db), ids, c);

    std::vector<GrupoComplementoWithReferences> out;
    out.reserve(grupos.size());
    for (const auto &grupo : grupos) {
        std::optional<std::vector<ComplementoGrupoComplementosMapData>> seus;
        // value() gives an empty vector for a group that has no links. The optional thus separates
        // two cases: empty when the links were read and there are none, nothing when they were not
        // requested.
        if (m_prefetchComplementos) seus = complementos.value(grupo.id);
        std::optional<std::vector<ProdutoGrupoComplementoMapData>> deProdutos;
        if (m_prefetchProdutos) deProdutos = produtos.value(grupo.id);
        // The database and the group id go along as well, so the query methods of the references
        // work even without a prefetch.
        out.push_back({grupo, GrupoComplementosReferences(db, grupo.id, std::move(seus), std::move(deProdutos))});
    }
    return out;
}

QCoro::Task<std::vector<GrupoComplemento>> GrupoComplementosTableManager::get() const {
    return m_state.db->transaction([this](sql::Connection &c) { return get(c); });
}

QCoro::Task<std::optional<GrupoComplemento>> GrupoComplementosTableManager::getSingleOrNull() const {
    return m_state.db->transaction([this](sql::Connection &c) { return getSingleOrNull(c); });
}

QCoro::Task<std::vector<GrupoComplementoWithReferences>> GrupoComplementosTableManager::getWithReferences() const {
    // Groups and links are read on the one connection of this transaction, not in a separate
    // transaction for each query.
    return m_state.db->transaction([this](sql::Connection &c) { return getWithReferences(c); });
}

} // namespace pdv
