#include "core/cardapio/repositories/cardapio_db_repository.h"

#include "core/cardapio/application/cardapio_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"
#include "shared/sql/row_omissions.h"
#include "shared/sql/search_fold.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_map>
#include <utility>

namespace pdv {

namespace {

using sql::ColumnRef;
using sql::Condition;

/// The text of a search that applies: given and not blank. The untrimmed text is what is matched.
std::optional<QString> cardapioSearchText(const std::optional<QString> &search) {
    if (!search || search->trimmed().isEmpty()) return std::nullopt;
    return search;
}

/// column LIKE %text%, with the operator's "%" and "_" matching themselves.
Condition cardapioContains(const QString &columnSql, const QString &text) {
    return Condition(columnSql + QStringLiteral(" LIKE ? ESCAPE '\\'"), {u'%' + sql::escapeLike(text) + u'%'});
}

/// The conditions of one query, joined with AND.
class CardapioWhere {
public:
    void add(const Condition &condition) { m_where = m_where ? (*m_where && condition) : condition; }
    [[nodiscard]] QString sql() const { return m_where ? QStringLiteral(" WHERE ") + m_where->sql() : QString(); }
    [[nodiscard]] sql::SqlParams params() const { return m_where ? m_where->params() : sql::SqlParams{}; }

private:
    std::optional<Condition> m_where;
};

bool cardapioNonEmpty(const std::optional<QString> &text) { return text && !text->isEmpty(); }

/// A flag filter that also lets through the rows whose flag holds neither 0 nor 1 (an `ativo` of 7): their
/// read fails, so they are left out and counted on the screen's line instead of vanishing in the query.
Condition cardapioFlag(const ColumnRef &column, bool value) {
    return Condition(column.sql() + (value ? QStringLiteral(" IS NOT 0") : QStringLiteral(" IS NOT 1")));
}

/// " INNER JOIN "table" AS "alias" ON "alias"."column" = <other>"
QString cardapioInnerJoin(const QString &table, const QString &alias, const QString &column, const ColumnRef &other) {
    return QStringLiteral(" INNER JOIN ") + sql::quoteIdentifier(table) + QStringLiteral(" AS ") +
           sql::quoteIdentifier(alias) + QStringLiteral(" ON ") + ColumnRef(alias, column).sql() +
           QStringLiteral(" = ") + other.sql();
}

const QString &cardapioProdutoTable() {
    static const QString name = QStringLiteral("produto");
    return name;
}
const QString &cardapioGrupoProdutosTable() {
    static const QString name = QStringLiteral("grupo_produtos");
    return name;
}
const QString &cardapioComplementoTable() {
    static const QString name = QStringLiteral("complemento_produto");
    return name;
}
const QString &cardapioGrupoComplementosTable() {
    static const QString name = QStringLiteral("grupo_complementos");
    return name;
}
const QString &cardapioMapAlias() {
    static const QString name = QStringLiteral("map");
    return name;
}

/// SELECT of the products' own columns, joined to their links with a complement group when asked.
QString cardapioProdutoSelect(bool porGrupoComplementos) {
    QString text = QStringLiteral("SELECT ") + sql::quoteIdentifier(cardapioProdutoTable()) +
                   QStringLiteral(".* FROM ") + sql::quoteIdentifier(cardapioProdutoTable());
    if (porGrupoComplementos) {
        text +=
            cardapioInnerJoin(QStringLiteral("produto_grupo_complemento_map"), cardapioMapAlias(),
                              QStringLiteral("produto_id"), ColumnRef(cardapioProdutoTable(), QStringLiteral("id")));
    }
    return text;
}

/// Every product group by id. A product is read with its group as an inner join would give it, but the
/// join is made here: the groups are few, and a joined read of the whole menu costs SQLite several
/// times as much. Kept in order rather than hashed: it is looked up once per product, and Qt's string
/// hash leaves the vector state that slows the code after it (see Connection).
/// A group that can't be read is left out here (and counted in `omissions`), so its products count as
/// pointing to a missing group.
// Hashed: the whole menu looks up a group for each of its products.
std::unordered_map<QString, GrupoProduto> cardapioGruposPorId(AppDatabase &db, sql::Connection &c,
                                                              sql::RowOmissions &omissions) {
    std::unordered_map<QString, GrupoProduto> grupos;
    for (const auto &row : db.grupoProdutos().info().select(c, {}, {})) {
        auto grupo = omissions.tryRead(row, [&] { return db.grupoProdutos().map(row); });
        if (!grupo) continue;
        const QString id = grupo->id;
        grupos.try_emplace(id, std::move(*grupo));
    }
    return grupos;
}

/// A product whose group is not among the readable ones.
void cardapioSemGrupo(sql::RowOmissions &omissions, const ProdutoData &produto) {
    omissions.omit(produto.id, cardapioProdutoTable(), QStringLiteral("grupo_produtos_id"),
                   QStringLiteral("grupo de produtos ausente ou ilegível: ") + produto.grupoProdutosId);
}

/// SELECT of the complements, joined to their links with a group when porGrupo.
QString cardapioComplementoSelect(AppDatabase &db, bool porGrupo) {
    QString text = QStringLiteral("SELECT ") + db.complementoProduto().joinColumnsSql() + QStringLiteral(" FROM ") +
                   sql::quoteIdentifier(cardapioComplementoTable());
    if (porGrupo) {
        text += cardapioInnerJoin(QStringLiteral("complemento_grupo_complementos_map"), cardapioMapAlias(),
                                  QStringLiteral("complemento_id"),
                                  ColumnRef(cardapioComplementoTable(), QStringLiteral("id")));
    }
    return text;
}

ReadList<ComplementoProdutoEntity> cardapioComplementosOfRows(AppDatabase &db, const std::vector<sql::SqlRow> &rows) {
    ReadList<ComplementoProdutoEntity> out;
    out.reserve(rows.size());
    sql::RowOmissions omissions(cardapioComplementoTable());
    for (const auto &row : rows) {
        auto complemento = omissions.tryRead(row, [&] {
            return CardapioMapper::complementoFromRowToEntity(
                db.complementoProduto().map(row, cardapioComplementoTable()));
        });
        if (complemento) out.push_back(std::move(*complemento));
    }
    out.omitted = omissions.count();
    return out;
}

/// The ids in slices small enough for one IN list each.
std::vector<sql::SqlParams> cardapioIdSlices(const QStringList &ids) {
    constexpr qsizetype slice = 500;
    std::vector<sql::SqlParams> out;
    for (qsizetype start = 0; start < ids.size(); start += slice) {
        sql::SqlParams params;
        for (qsizetype i = start; i < std::min(ids.size(), start + slice); ++i)
            params.emplace_back(ids.at(i));
        out.push_back(std::move(params));
    }
    return out;
}

/// The complements of each of the groups, each group's by name; only the active ones when somenteAtivos.
/// One query per slice of groups rather than one per group: a menu lists hundreds of groups.
QHash<QString, std::vector<ComplementoProdutoEntity>>
cardapioComplementosDosGrupos(AppDatabase &db, sql::Connection &c, const QStringList &grupoIds, bool somenteAtivos,
                              sql::RowOmissions &omissions) {
    const ColumnRef grupoDoLink(cardapioMapAlias(), QStringLiteral("grupo_complementos_id"));
    const QString grupoKey = QStringLiteral("map.grupo");
    const QString select = QStringLiteral("SELECT ") + grupoDoLink.sql() + QStringLiteral(" AS ") +
                           sql::quoteIdentifier(grupoKey) + QStringLiteral(", ") +
                           db.complementoProduto().joinColumnsSql() + QStringLiteral(" FROM ") +
                           sql::quoteIdentifier(cardapioComplementoTable()) +
                           cardapioInnerJoin(QStringLiteral("complemento_grupo_complementos_map"), cardapioMapAlias(),
                                             QStringLiteral("complemento_id"),
                                             ColumnRef(cardapioComplementoTable(), QStringLiteral("id")));
    QHash<QString, std::vector<ComplementoProdutoEntity>> porGrupo;
    for (const auto &slice : cardapioIdSlices(grupoIds)) {
        CardapioWhere where;
        where.add(grupoDoLink.isIn(slice));
        if (somenteAtivos) where.add(cardapioFlag(ColumnRef(cardapioComplementoTable(), QStringLiteral("ativo")), true));
        const QString text = select + where.sql() + QStringLiteral(" ORDER BY ") +
                             ColumnRef(cardapioComplementoTable(), QStringLiteral("nome")).asc().sql;
        for (const auto &row : c.select(text, where.params())) {
            // The list's omissions are named after the groups: the complement's own id names its row.
            const int idAt = row.indexOf(cardapioComplementoTable() + QStringLiteral(".id"));
            const QString complementoId = idAt >= 0 ? row.at(idAt).toText() : QString();
            auto complemento = omissions.tryReadRow(complementoId, [&] {
                return CardapioMapper::complementoFromRowToEntity(
                    db.complementoProduto().map(row, cardapioComplementoTable()));
            });
            if (complemento) porGrupo[row.at(grupoKey).toText()].push_back(std::move(*complemento));
        }
    }
    return porGrupo;
}

/// The statement of one form of product query, made from makeText the first time that form is asked for.
template <class MakeText>
sql::Statement cardapioProdutoStatement(unsigned forma, const MakeText &makeText) {
    static std::mutex mutex;
    static std::unordered_map<unsigned, sql::Statement> feitos;
    const std::lock_guard lock(mutex);
    if (const auto it = feitos.find(forma); it != feitos.end()) return it->second;
    return feitos.emplace(forma, sql::Statement(makeText())).first->second;
}

/// Stable by ordem. A product is a large record: the order is worked out on (ordem, position) pairs and
/// each product moved once, and a menu already in order is left as it is.
void cardapioOrdenarPorOrdem(std::vector<ProdutoEntity> &produtos) {
    const auto porOrdem = [](const ProdutoEntity &a, const ProdutoEntity &b) { return a.ordem < b.ordem; };
    if (std::is_sorted(produtos.begin(), produtos.end(), porOrdem)) return;
    std::vector<std::pair<int, size_t>> ordem;
    ordem.reserve(produtos.size());
    for (size_t i = 0; i < produtos.size(); ++i) ordem.emplace_back(produtos[i].ordem, i);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ProdutoEntity> ordenados;
    ordenados.reserve(produtos.size());
    for (const auto &[valor, at] : ordem) ordenados.push_back(std::move(produtos[at]));
    produtos = std::move(ordenados);
}

} // namespace

CardapioDbRepository::CardapioDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<ReadList<ProdutoEntity>> CardapioDbRepository::findManyProdutos(std::optional<QString> search,
                                                                               ProdutoFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(cardapioProdutoTable(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(sql::foldedContains(column("nome").sql(), *text) ||
                      cardapioContains(column("codigo_ean").sql(), *text));
        }
        if (cardapioNonEmpty(filter.codigoEan)) where.add(column("codigo_ean").sqlEquals(*filter.codigoEan));
        if (cardapioNonEmpty(filter.id)) where.add(column("id").sqlEquals(*filter.id));
        if (filter.ativo) where.add(cardapioFlag(column("ativo"), *filter.ativo));
        if (filter.ativoLocal) where.add(cardapioFlag(column("ativo_local"), *filter.ativoLocal));
        if (cardapioNonEmpty(filter.grupoProdutosId)) {
            where.add(column("grupo_produtos_id").sqlEquals(*filter.grupoProdutosId));
        }
        const bool porGrupoComplementos = cardapioNonEmpty(filter.grupoComplementosId);
        if (porGrupoComplementos) {
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("grupo_complementos_id"))
                          .sqlEquals(*filter.grupoComplementosId));
        }
        // The text follows from which filters are given and the flags' values: each form's statement is made once.
        const unsigned forma = (cardapioSearchText(search) ? 1u : 0u) | (cardapioNonEmpty(filter.codigoEan) ? 2u : 0u) |
                               (filter.ativo ? 4u : 0u) | (filter.ativoLocal ? 8u : 0u) |
                               (cardapioNonEmpty(filter.grupoProdutosId) ? 16u : 0u) |
                               (porGrupoComplementos ? 32u : 0u) | (filter.ativo.value_or(false) ? 64u : 0u) |
                               (filter.ativoLocal.value_or(false) ? 128u : 0u) | (cardapioNonEmpty(filter.id) ? 256u : 0u);
        const sql::Statement statement = cardapioProdutoStatement(forma, [&] {
            QString text = cardapioProdutoSelect(porGrupoComplementos) + where.sql();
            // By ordem the whole menu may come back: SQLite would sort the wide rows in a temporary file, so
            // the entities are sorted here instead.
            if (porGrupoComplementos) text += QStringLiteral(" ORDER BY ") + column("nome").asc().sql;
            return text;
        });
        // Groups left out are not counted here: the product list counts its own rows.
        sql::RowOmissions gruposOmitidos(cardapioGrupoProdutosTable());
        const auto grupos = cardapioGruposPorId(*m_db, c, gruposOmitidos);
        sql::RowOmissions omissions(cardapioProdutoTable());
        ReadList<ProdutoEntity> produtos;
        produtos.reserve(m_ultimaLeituraProdutos.load(std::memory_order_relaxed));
        CardapioMapper::ProdutoDates datas;
        // Each row is mapped as it comes: the whole menu's rows are never held at once.
        c.selectEach(statement, where.params(), [&](sql::SqlRow &&row) {
            std::optional<ProdutoData> produto = omissions.tryRead(row, [&] { return m_db->produto().map(std::move(row)); });
            if (!produto) return;
            const auto grupo = grupos.find(produto->grupoProdutosId);
            if (grupo == grupos.end()) {
                cardapioSemGrupo(omissions, *produto);
                return;
            }
            // The id is named by reference: the mapping refuses a row before it moves any of its texts.
            // Put in the list straight from the mapping: a product moved through one more record is a tenth of
            // the mapping's cost.
            omissions.tryReadRow(produto->id, [&] {
                produtos.push_back(CardapioMapper::produtoFromRowToEntity(std::move(*produto), grupo->second, datas));
                return true;
            });
        });
        if (!porGrupoComplementos) cardapioOrdenarPorOrdem(produtos);
        m_ultimaLeituraProdutos.store(produtos.size(), std::memory_order_relaxed);
        produtos.omitted = omissions.count();
        return produtos;
    });
}

QCoro::Task<ReadList<GrupoProdutoEntity>>
CardapioDbRepository::findManyGruposProdutos(std::optional<bool> ativo, std::optional<bool> comProdutos,
                                             QString search) {
    return m_db->run([this, &ativo, &comProdutos, &search](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(cardapioGrupoProdutosTable(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) where.add(sql::foldedContains(column("nome").sql(), *text));
        if (ativo) where.add(cardapioFlag(column("ativo"), *ativo));
        if (comProdutos.value_or(false)) {
            // One product of any state is enough; the group still comes once.
            where.add(Condition(QStringLiteral("EXISTS (SELECT 1 FROM ") +
                                sql::quoteIdentifier(cardapioProdutoTable()) + QStringLiteral(" WHERE ") +
                                ColumnRef(cardapioProdutoTable(), QStringLiteral("grupo_produtos_id")).sql() +
                                QStringLiteral(" = ") + column("id").sql() + u')'));
        }
        const auto rows = m_db->grupoProdutos().info().select(
            c, where.sql().trimmed() + QStringLiteral(" ORDER BY ") + column("ordem").asc().sql, where.params());
        ReadList<GrupoProdutoEntity> grupos;
        grupos.reserve(rows.size());
        sql::RowOmissions omissions(cardapioGrupoProdutosTable());
        for (const auto &row : rows) {
            auto grupo = omissions.tryRead(
                row, [&] { return CardapioMapper::grupoProdutoFromRowToEntity(m_db->grupoProdutos().map(row)); });
            if (grupo) grupos.push_back(std::move(*grupo));
        }
        grupos.omitted = omissions.count();
        return grupos;
    });
}

QCoro::Task<ReadList<ComplementoProdutoEntity>>
CardapioDbRepository::findManyComplementosProdutos(std::optional<QString> search, ComplementosFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(cardapioComplementoTable(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(sql::foldedContains(column("nome").sql(), *text));
        }
        if (filter.ativo) where.add(cardapioFlag(column("ativo"), *filter.ativo));
        const bool porGrupo = !filter.grupoComplementosId.isEmpty();
        if (porGrupo) {
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("grupo_complementos_id"))
                          .sqlEquals(filter.grupoComplementosId));
        }
        const QString text = cardapioComplementoSelect(*m_db, porGrupo) + where.sql() + QStringLiteral(" ORDER BY ") +
                             column("nome").asc().sql;
        return cardapioComplementosOfRows(*m_db, c.select(text, where.params()));
    });
}

QCoro::Task<ReadList<GrupoComplementosEntity>>
CardapioDbRepository::findManyGruposComplementos(QString search, GrupoComplementosFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(cardapioGrupoComplementosTable(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(sql::foldedContains(column("nome").sql(), *text));
        }
        if (filter.ativo) where.add(cardapioFlag(column("ativo"), *filter.ativo));
        QString text = QStringLiteral("SELECT ") + m_db->grupoComplementos().joinColumnsSql() +
                       QStringLiteral(" FROM ") + sql::quoteIdentifier(cardapioGrupoComplementosTable());
        if (cardapioNonEmpty(filter.produtoId)) {
            text += cardapioInnerJoin(QStringLiteral("produto_grupo_complemento_map"), cardapioMapAlias(),
                                      QStringLiteral("grupo_complementos_id"), column("id"));
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("produto_id")).sqlEquals(*filter.produtoId));
        }
        text += where.sql() + QStringLiteral(" ORDER BY ") + column("nome").asc().sql;

        sql::RowOmissions omissions(cardapioGrupoComplementosTable());
        std::vector<GrupoComplemento> linhas;
        QStringList ids;
        for (const auto &row : c.select(text, where.params())) {
            auto linha = omissions.tryRead(
                row, [&] { return m_db->grupoComplementos().map(row, cardapioGrupoComplementosTable()); });
            if (!linha) continue;
            linhas.push_back(std::move(*linha));
            if (!ids.contains(linhas.back().id)) ids << linhas.back().id;
        }
        const bool somenteAtivos = filter.ativo.value_or(false);
        // A complement that can't be read is left out of its group, which stays: the list counts it as a
        // complement, not as a group.
        sql::RowOmissions complementosOmitidos(cardapioComplementoTable());
        const auto complementos = cardapioComplementosDosGrupos(*m_db, c, ids, somenteAtivos, complementosOmitidos);
        ReadList<GrupoComplementosEntity> grupos;
        for (const auto &grupo : linhas) {
            auto doGrupo = complementos.value(grupo.id);
            if (somenteAtivos && doGrupo.empty()) continue;
            // A date of the group that can't be read leaves it out too.
            auto entity = omissions.tryReadRow(
                grupo.id, [&] { return CardapioMapper::grupoComplementoFromRowToEntity(grupo, std::move(doGrupo)); });
            if (entity) grupos.push_back(std::move(*entity));
        }
        grupos.omitted = omissions.count();
        grupos.omittedWithin = complementosOmitidos.count();
        return grupos;
    });
}

QCoro::Task<GrupoComplementosEntity> CardapioDbRepository::getGrupoComplementosById(QString id) {
    return m_db->run([this, &id](sql::Connection &c) {
        const Condition porId = ColumnRef(cardapioGrupoComplementosTable(), QStringLiteral("id")).sqlEquals(id);
        const auto rows = m_db->grupoComplementos().info().select(
            c, QStringLiteral("WHERE ") + porId.sql() + QStringLiteral(" LIMIT 1"), porId.params());
        if (rows.empty()) throw NotFoundDomainError(QStringLiteral("Grupo de complementos não encontrado"));
        const GrupoComplemento grupo =
            sql::readRecord(cardapioGrupoComplementosTable(), id, OmittedRows::GrupoComplementos, QString(),
                            [&] { return m_db->grupoComplementos().map(rows.front()); });
        // A complement of it that can't be read is left out (and logged), as in the lists.
        sql::RowOmissions omissions(cardapioComplementoTable());
        auto complementos = cardapioComplementosDosGrupos(*m_db, c, {grupo.id}, false, omissions);
        return sql::readRecord(cardapioGrupoComplementosTable(), id, OmittedRows::GrupoComplementos, QString(), [&] {
            return CardapioMapper::grupoComplementoFromRowToEntity(grupo, complementos.value(grupo.id));
        });
    });
}

QCoro::Task<QHash<QString, ProdutoRow>> CardapioDbRepository::fetchProdutosRowsMap(QStringList ids) {
    return m_db->run([this, &ids](sql::Connection &c) {
        QHash<QString, ProdutoRow> map;
        if (ids.isEmpty()) return map;
        sql::RowOmissions omissions(cardapioProdutoTable());
        const auto grupos = cardapioGruposPorId(*m_db, c, omissions);
        const ColumnRef id(cardapioProdutoTable(), QStringLiteral("id"));
        for (const auto &slice : cardapioIdSlices(ids)) {
            const Condition in = id.isIn(slice);
            for (const auto &row :
                 c.select(cardapioProdutoSelect(false) + QStringLiteral(" WHERE ") + in.sql(), in.params())) {
                // A product that can't be read is absent, as one not found: its line stands in for it.
                std::optional<ProdutoData> produto = omissions.tryRead(row, [&] { return m_db->produto().map(row); });
                if (!produto) continue;
                const auto grupo = grupos.find(produto->grupoProdutosId);
                if (grupo == grupos.end() || map.contains(produto->id)) continue;
                const QString produtoId = produto->id;
                map.insert(produtoId, ProdutoRow{std::move(*produto), grupo->second});
            }
        }
        return map;
    });
}

QCoro::Task<QHash<QString, ComplementoProdutoData>> CardapioDbRepository::fetchComplementosMap(QStringList ids) {
    return m_db->run([this, &ids](sql::Connection &c) {
        QHash<QString, ComplementoProdutoData> map;
        const ColumnRef id(cardapioComplementoTable(), QStringLiteral("id"));
        sql::RowOmissions omissions(cardapioComplementoTable());
        for (const auto &slice : cardapioIdSlices(ids)) {
            const Condition in = id.isIn(slice);
            for (const auto &stored :
                 m_db->complementoProduto().info().select(c, QStringLiteral("WHERE ") + in.sql(), in.params())) {
                // One that can't be read is absent, as one not found.
                auto row = omissions.tryRead(stored, [&] { return m_db->complementoProduto().map(stored); });
                if (row && !map.contains(row->id)) map.insert(row->id, std::move(*row));
            }
        }
        return map;
    });
}

} // namespace pdv
