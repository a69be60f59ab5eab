/*
 * Fills the menu tables of a test database. Each fixture struct holds the columns a test may want
 * to vary, and its put function writes one row with a parameterised INSERT whose remaining columns
 * are constants in the SQL. The link functions then join complements to complement groups, and
 * those groups to products, by id. Rows belong to company 'e1'. Arguments bind by position, so a
 * column list, its placeholders and its arguments have to change together.
 */
#pragma once

#include "unit/core/registry_db_file.h"

#include <optional>

namespace pdv::test {

using MenuDbFile = RegistryDbFile;

// The two defaults differ in form, one with milliseconds and one without, so a reader of these
// rows meets both. The update is also later than the creation, which shows up swapped dates.
inline const QString kMenuCriacao = QStringLiteral("2026-01-05T10:00:00.000Z");
inline const QString kMenuAtualizacao = QStringLiteral("2026-02-01T12:30:00Z");

struct GrupoProdutosFixture {
    QString id;
    QString nome;
    qint64 ordem = 0;
    bool ativo = true;
    QString corHex = QStringLiteral("#1E88E5");
    QString dataCriacao = kMenuCriacao;
    QString iconName = QStringLiteral("pizza");
};

// ativo is bound before ordem, the reverse of their order in the struct.
inline void putGrupoProdutos(sql::Connection &c, const GrupoProdutosFixture &g) {
    c.execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, ativo_local, "
                             "empresa_id, data_criacao, data_atualizacao) "
                             "VALUES (?, ?, ?, ?, ?, ?, 1, 'e1', ?, ?)"),
              {g.id, g.nome, g.ativo, g.ordem, g.corHex, g.iconName, g.dataCriacao, kMenuAtualizacao});
}

struct ProdutoFixture {
    QString id;
    QString nome;
    // Id of the grupo_produtos row the product belongs to, not the group's name.
    QString grupo;
    qint64 ordem = 0;
    std::optional<QString> ean{};
    bool ativo = true;
    bool ativoLocal = true;
    // Has three states: unset is bound as an empty SqlValue, which a reader can tell from a stored
    // false.
    std::optional<bool> permiteAlterarPreco{};
    std::optional<QString> dataExclusao{};
    QString dataCriacao = kMenuCriacao;
};

// The five constant flags from incide_taxa to abre_complementos alternate 1, 0, 1, 0, 1, so a
// reader that mixes up two neighbours gets a wrong value. Unset optionals are bound as an empty
// SqlValue, not as empty text.
inline void putProduto(sql::Connection &c, const ProdutoFixture &p) {
    c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, codigo_ean, descricao, valor, "
                             "ordem, unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                             "favorito, abre_complementos, permite_alterar_preco, empresa_id, grupo_produtos_id, "
                             "data_criacao, data_atualizacao, data_exclusao) "
                             "VALUES (?, ?, ?, 42, ?, NULL, 12.5, ?, 'UN', ?, 1, 0, 1, 0, 1, ?, 'e1', ?, ?, ?, ?)"),
              {p.id, p.nome, p.ativo, p.ean ? sql::SqlValue(*p.ean) : sql::SqlValue(), p.ordem, p.ativoLocal,
               p.permiteAlterarPreco ? sql::SqlValue(*p.permiteAlterarPreco) : sql::SqlValue(), p.grupo,
               p.dataCriacao, kMenuAtualizacao,
               p.dataExclusao ? sql::SqlValue(*p.dataExclusao) : sql::SqlValue()});
}

struct ComplementoFixture {
    QString id;
    QString nome;
    bool ativo = true;
    // When set, the row is still inserted, but with a deletion date on it.
    std::optional<QString> dataExclusao{};
    QString dataCriacao = kMenuCriacao;
};

// Price 2.5 and impact 'aumenta' are the same for every complement, so tests tell rows apart by
// the fixture's own fields.
inline void putComplemento(sql::Connection &c, const ComplementoFixture &k) {
    c.execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, descricao, valor, tipo_impacto_preco, ativo, "
                             "empresa_id, data_criacao, data_atualizacao, data_exclusao) "
                             "VALUES (?, ?, 'extra', 2.5, 'aumenta', ?, 'e1', ?, ?, ?)"),
              {k.id, k.nome, k.ativo, k.dataCriacao, kMenuAtualizacao,
               k.dataExclusao ? sql::SqlValue(*k.dataExclusao) : sql::SqlValue()});
}

struct GrupoComplementosFixture {
    QString id;
    QString nome;
    bool ativo = true;
    std::optional<QString> dataExclusao{};
    QString dataCriacao = kMenuCriacao;
};

// Every group gets ordem 7, so that column can't decide the order between them; dataCriacao can be
// set per group.
inline void putGrupoComplementos(sql::Connection &c, const GrupoComplementosFixture &g) {
    c.execute(QStringLiteral("INSERT INTO grupo_complementos (id, nome, obrigatorio, qtd_minima, qtd_maxima, ordem, "
                             "ativo, empresa_id, data_criacao, data_atualizacao, data_exclusao) "
                             "VALUES (?, ?, 1, 1, 3, 7, ?, 'e1', ?, ?, ?)"),
              {g.id, g.nome, g.ativo, g.dataCriacao, kMenuAtualizacao,
               g.dataExclusao ? sql::SqlValue(*g.dataExclusao) : sql::SqlValue()});
}

/// Links a complement to a complement group; the link id is made from both.
inline void linkComplemento(sql::Connection &c, const QString &complemento, const QString &grupo,
                            const QString &suffix = {}) {
    // Complement c1 in group g1 gets the id "c1-g1". A second link between the same two needs a
    // suffix, or it would repeat that id.
    c.execute(QStringLiteral("INSERT INTO complemento_grupo_complementos_map (id, complemento_id, "
                             "grupo_complementos_id, empresa_id, data_criacao) VALUES (?, ?, ?, 'e1', ?)"),
              {complemento + u'-' + grupo + suffix, complemento, grupo, kMenuCriacao});
}

/// Links a complement group to a product; a suffix makes a second link between the same two.
inline void linkProduto(sql::Connection &c, const QString &produto, const QString &grupo, const QString &suffix = {}) {
    // The product comes first in the id: product p1 and group g1 with suffix "-2" give "p1-g1-2".
    c.execute(QStringLiteral("INSERT INTO produto_grupo_complemento_map (id, produto_id, grupo_complementos_id, "
                             "empresa_id, data_criacao) VALUES (?, ?, ?, 'e1', ?)"),
              {produto + u'-' + grupo + suffix, produto, grupo, kMenuCriacao});
}

} // namespace pdv::test
