#include "core/cardapio/repositories/cardapio_db_repository.h"

#include "core/cardapio/application/cardapio_mapper.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/sql/query.h"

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

/// " INNER JOIN "table" AS "alias" ON "alias"."column" = <other>"
QString cardapioInnerJoin(const QString &table, const QString &alias, const QString &column, const ColumnRef &other) {
    return QStringLiteral(" INNER JOIN ") + sql::quoteIdentifier(table) + QStringLiteral(" AS ") +
           sql::quoteIdentifier(alias) + QStringLiteral(" ON ") + ColumnRef(alias, column).sql() +
           QStringLiteral(" = ") + other.sql();
}

const QString &produtoTableName() {
    static const QString name = QStringLiteral("produto");
    return name;
}
const QString &grupoProdutosTableName() {
    static const QString name = QStringLiteral("grupo_produtos");
    return name;
}
const QString &complementoTableName() {
    static const QString name = QStringLiteral("complemento_produto");
    return name;
}
const QString &grupoComplementosTableName() {
    static const QString name = QStringLiteral("grupo_complementos");
    return name;
}
const QString &cardapioMapAlias() {
    static const QString name = QStringLiteral("map");
    return name;
}

/// SELECT of the products with their groups; the caller adds the rest.
QString produtoComGrupoSelect(AppDatabase &db, bool porGrupoComplementos) {
    QString text = QStringLiteral("SELECT ") + db.produto().joinColumnsSql() + QStringLiteral(", ") +
                   db.grupoProdutos().joinColumnsSql() + QStringLiteral(" FROM ") +
                   sql::quoteIdentifier(produtoTableName());
    if (porGrupoComplementos) {
        text += cardapioInnerJoin(QStringLiteral("produto_grupo_complemento_map"), cardapioMapAlias(),
                                  QStringLiteral("produto_id"), ColumnRef(produtoTableName(), QStringLiteral("id")));
    }
    text += cardapioInnerJoin(grupoProdutosTableName(), grupoProdutosTableName(), QStringLiteral("id"),
                              ColumnRef(produtoTableName(), QStringLiteral("grupo_produtos_id")));
    return text;
}

ProdutoRow produtoRowOf(AppDatabase &db, const sql::SqlRow &row) {
    return ProdutoRow{db.produto().map(row, produtoTableName()), db.grupoProdutos().map(row, grupoProdutosTableName())};
}

/// SELECT of the complements, joined to their links with a group when porGrupo.
QString complementoSelect(AppDatabase &db, bool porGrupo) {
    QString text = QStringLiteral("SELECT ") + db.complementoProduto().joinColumnsSql() + QStringLiteral(" FROM ") +
                   sql::quoteIdentifier(complementoTableName());
    if (porGrupo) {
        text += cardapioInnerJoin(QStringLiteral("complemento_grupo_complementos_map"), cardapioMapAlias(),
                                  QStringLiteral("complemento_id"),
                                  ColumnRef(complementoTableName(), QStringLiteral("id")));
    }
    return text;
}

std::vector<ComplementoProdutoEntity> complementosOfRows(AppDatabase &db, const std::vector<sql::SqlRow> &rows) {
    std::vector<ComplementoProdutoEntity> out;
    out.reserve(rows.size());
    for (const auto &row : rows) {
        out.push_back(CardapioMapper::complementoFromRowToEntity(db.complementoProduto().map(row, complementoTableName())));
    }
    return out;
}

/// The complements of one group by name; only the active ones when somenteAtivos.
std::vector<ComplementoProdutoEntity> complementosDoGrupo(AppDatabase &db, sql::Connection &c, const QString &grupoId,
                                                          bool somenteAtivos) {
    CardapioWhere where;
    where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("grupo_complementos_id")).sqlEquals(grupoId));
    if (somenteAtivos) where.add(ColumnRef(complementoTableName(), QStringLiteral("ativo")).sqlEquals(true));
    const QString text = complementoSelect(db, true) + where.sql() + QStringLiteral(" ORDER BY ") +
                         ColumnRef(complementoTableName(), QStringLiteral("nome")).asc().sql;
    return complementosOfRows(db, c.select(text, where.params()));
}

/// The ids in slices small enough for one IN list each.
std::vector<sql::SqlParams> cardapioIdSlices(const QStringList &ids) {
    constexpr qsizetype slice = 500;
    std::vector<sql::SqlParams> out;
    for (qsizetype start = 0; start < ids.size(); start += slice) {
        sql::SqlParams params;
        for (qsizetype i = start; i < std::min(ids.size(), start + slice); ++i) params.emplace_back(ids.at(i));
        out.push_back(std::move(params));
    }
    return out;
}

} // namespace

CardapioDbRepository::CardapioDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<std::vector<ProdutoEntity>> CardapioDbRepository::findManyProdutos(std::optional<QString> search,
                                                                             ProdutoFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) { return ColumnRef(produtoTableName(), QString::fromLatin1(name)); };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(cardapioContains(QStringLiteral("lower(") + column("nome").sql() + u')', text->toLower()) ||
                      cardapioContains(column("codigo_ean").sql(), *text));
        }
        if (cardapioNonEmpty(filter.codigoEan)) where.add(column("codigo_ean").sqlEquals(*filter.codigoEan));
        if (filter.ativo) where.add(column("ativo").sqlEquals(*filter.ativo));
        if (filter.ativoLocal) where.add(column("ativo_local").sqlEquals(*filter.ativoLocal));
        if (cardapioNonEmpty(filter.grupoProdutosId)) {
            where.add(column("grupo_produtos_id").sqlEquals(*filter.grupoProdutosId));
        }
        const bool porGrupoComplementos = cardapioNonEmpty(filter.grupoComplementosId);
        if (porGrupoComplementos) {
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("grupo_complementos_id"))
                          .sqlEquals(*filter.grupoComplementosId));
        }
        const QString text = produtoComGrupoSelect(*m_db, porGrupoComplementos) + where.sql() +
                             QStringLiteral(" ORDER BY ") +
                             (porGrupoComplementos ? column("nome") : column("ordem")).asc().sql;
        std::vector<ProdutoEntity> produtos;
        for (const auto &row : c.select(text, where.params())) {
            const ProdutoRow stored = produtoRowOf(*m_db, row);
            produtos.push_back(CardapioMapper::produtoFromRowToEntity(stored.produto, stored.grupoProdutos));
        }
        return produtos;
    });
}

QCoro::Task<std::vector<GrupoProdutoEntity>>
CardapioDbRepository::findManyGruposProdutos(std::optional<bool> ativo, std::optional<bool> comProdutos, QString search) {
    return m_db->run([this, &ativo, &comProdutos, &search](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(grupoProdutosTableName(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) where.add(cardapioContains(column("nome").sql(), *text));
        if (ativo) where.add(column("ativo").sqlEquals(*ativo));
        if (comProdutos.value_or(false)) {
            // One product of any state is enough; the group still comes once.
            where.add(Condition(QStringLiteral("EXISTS (SELECT 1 FROM ") + sql::quoteIdentifier(produtoTableName()) +
                                QStringLiteral(" WHERE ") +
                                ColumnRef(produtoTableName(), QStringLiteral("grupo_produtos_id")).sql() +
                                QStringLiteral(" = ") + column("id").sql() + u')'));
        }
        const auto rows = m_db->grupoProdutos().select(
            c, where.sql().trimmed() + QStringLiteral(" ORDER BY ") + column("ordem").asc().sql, where.params());
        std::vector<GrupoProdutoEntity> grupos;
        grupos.reserve(rows.size());
        for (const auto &row : rows) grupos.push_back(CardapioMapper::grupoProdutoFromRowToEntity(row));
        return grupos;
    });
}

QCoro::Task<std::vector<ComplementoProdutoEntity>>
CardapioDbRepository::findManyComplementosProdutos(std::optional<QString> search, ComplementosFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(complementoTableName(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(cardapioContains(QStringLiteral("lower(") + column("nome").sql() + u')', text->toLower()));
        }
        if (filter.ativo) where.add(column("ativo").sqlEquals(*filter.ativo));
        const bool porGrupo = !filter.grupoComplementosId.isEmpty();
        if (porGrupo) {
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("grupo_complementos_id"))
                          .sqlEquals(filter.grupoComplementosId));
        }
        const QString text =
            complementoSelect(*m_db, porGrupo) + where.sql() + QStringLiteral(" ORDER BY ") + column("nome").asc().sql;
        return complementosOfRows(*m_db, c.select(text, where.params()));
    });
}

QCoro::Task<std::vector<GrupoComplementosEntity>>
CardapioDbRepository::findManyGruposComplementos(QString search, GrupoComplementosFilterOptions filter) {
    return m_db->run([this, &search, &filter](sql::Connection &c) {
        const auto column = [](const char *name) {
            return ColumnRef(grupoComplementosTableName(), QString::fromLatin1(name));
        };
        CardapioWhere where;
        if (const auto text = cardapioSearchText(search)) {
            where.add(cardapioContains(QStringLiteral("lower(") + column("nome").sql() + u')', text->toLower()));
        }
        if (filter.ativo) where.add(column("ativo").sqlEquals(*filter.ativo));
        QString text = QStringLiteral("SELECT ") + m_db->grupoComplementos().joinColumnsSql() +
                       QStringLiteral(" FROM ") + sql::quoteIdentifier(grupoComplementosTableName());
        if (cardapioNonEmpty(filter.produtoId)) {
            text += cardapioInnerJoin(QStringLiteral("produto_grupo_complemento_map"), cardapioMapAlias(),
                                      QStringLiteral("grupo_complementos_id"), column("id"));
            where.add(ColumnRef(cardapioMapAlias(), QStringLiteral("produto_id")).sqlEquals(*filter.produtoId));
        }
        text += where.sql() + QStringLiteral(" ORDER BY ") + column("nome").asc().sql;

        const bool somenteAtivos = filter.ativo.value_or(false);
        std::vector<GrupoComplementosEntity> grupos;
        for (const auto &row : c.select(text, where.params())) {
            const GrupoComplemento grupo = m_db->grupoComplementos().map(row, grupoComplementosTableName());
            auto complementos = complementosDoGrupo(*m_db, c, grupo.id, somenteAtivos);
            if (somenteAtivos && complementos.empty()) continue;
            grupos.push_back(CardapioMapper::grupoComplementoFromRowToEntity(grupo, std::move(complementos)));
        }
        return grupos;
    });
}

QCoro::Task<GrupoComplementosEntity> CardapioDbRepository::getGrupoComplementosById(QString id) {
    return m_db->run([this, &id](sql::Connection &c) {
        const Condition porId = ColumnRef(grupoComplementosTableName(), QStringLiteral("id")).sqlEquals(id);
        const auto rows =
            m_db->grupoComplementos().select(c, QStringLiteral("WHERE ") + porId.sql() + QStringLiteral(" LIMIT 1"),
                                             porId.params());
        if (rows.empty()) throw NotFoundDomainError(QStringLiteral("Grupo de complementos não encontrado"));
        return CardapioMapper::grupoComplementoFromRowToEntity(rows.front(),
                                                              complementosDoGrupo(*m_db, c, rows.front().id, false));
    });
}

QCoro::Task<QHash<QString, ProdutoRow>> CardapioDbRepository::fetchProdutosRowsMap(QStringList ids) {
    return m_db->run([this, &ids](sql::Connection &c) {
        QHash<QString, ProdutoRow> map;
        const QString select = produtoComGrupoSelect(*m_db, false);
        const ColumnRef id(produtoTableName(), QStringLiteral("id"));
        for (const auto &slice : cardapioIdSlices(ids)) {
            const Condition in = id.isIn(slice);
            for (const auto &row : c.select(select + QStringLiteral(" WHERE ") + in.sql(), in.params())) {
                ProdutoRow stored = produtoRowOf(*m_db, row);
                if (!map.contains(stored.produto.id)) map.insert(stored.produto.id, std::move(stored));
            }
        }
        return map;
    });
}

QCoro::Task<QHash<QString, ComplementoProdutoData>> CardapioDbRepository::fetchComplementosMap(QStringList ids) {
    return m_db->run([this, &ids](sql::Connection &c) {
        QHash<QString, ComplementoProdutoData> map;
        const ColumnRef id(complementoTableName(), QStringLiteral("id"));
        for (const auto &slice : cardapioIdSlices(ids)) {
            const Condition in = id.isIn(slice);
            for (auto &row : m_db->complementoProduto().select(c, QStringLiteral("WHERE ") + in.sql(), in.params())) {
                if (!map.contains(row.id)) map.insert(row.id, std::move(row));
            }
        }
        return map;
    });
}

} // namespace pdv
