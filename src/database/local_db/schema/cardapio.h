#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A product group (menu category) with its order, colour and icon.
struct GrupoProduto {
    QString id;
    QString nome;
    bool ativo = false;
    qint64 ordem = 0;
    QString corHex;
    QString iconName;
    bool ativoLocal = false;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const GrupoProduto &) const = default;
};

/// The columns of grupo_produtos, in column order: a column is its member above and its line here.
template <class Description>
void describeGrupoProdutosColumns(Description &d) {
    using R = GrupoProduto;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("ordem"), QStringLiteral("ordem"), &R::ordem);
    d.column(QStringLiteral("cor_hex"), QStringLiteral("corHex"), &R::corHex);
    d.column(QStringLiteral("icon_name"), QStringLiteral("iconName"), &R::iconName);
    d.column(QStringLiteral("ativo_local"), QStringLiteral("ativoLocal"), &R::ativoLocal);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

/// The synced product groups; the terminal only reads them.
class GrupoProdutosTable : public sql::Table<GrupoProduto, sql::NoCompanion> {
public:
    explicit GrupoProdutosTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A product of the menu as the back office syncs it.
struct ProdutoData {
    QString id;
    QString nome;
    bool ativo = false;
    qint64 codigoProduto = 0;
    std::optional<QString> codigoEan;
    std::optional<QString> descricao;
    std::optional<QString> imagemUrl;
    double valor = 0.0;
    qint64 ordem = 0;
    QString unidadeMedida;
    bool ativoLocal = false;
    bool incideTaxa = false;
    bool permiteDesconto = false;
    bool permiteAcrescimo = false;
    bool favorito = false;
    bool abreComplementos = false;
    std::optional<bool> permiteAlterarPreco;
    QString empresaId;
    QString grupoProdutosId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const ProdutoData &) const = default;
};

/// The columns of produto, in column order: a column is its member above and its line here.
template <class Description>
void describeProdutoColumns(Description &d) {
    using R = ProdutoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("codigo_produto"), QStringLiteral("codigoProduto"), &R::codigoProduto);
    d.column(QStringLiteral("codigo_ean"), QStringLiteral("codigoEan"), &R::codigoEan);
    d.column(QStringLiteral("descricao"), QStringLiteral("descricao"), &R::descricao);
    d.column(QStringLiteral("imagem_url"), QStringLiteral("imagemUrl"), &R::imagemUrl);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor);
    d.column(QStringLiteral("ordem"), QStringLiteral("ordem"), &R::ordem);
    d.column(QStringLiteral("unidade_medida"), QStringLiteral("unidadeMedida"), &R::unidadeMedida);
    d.column(QStringLiteral("ativo_local"), QStringLiteral("ativoLocal"), &R::ativoLocal);
    d.column(QStringLiteral("incide_taxa"), QStringLiteral("incideTaxa"), &R::incideTaxa);
    d.column(QStringLiteral("permite_desconto"), QStringLiteral("permiteDesconto"), &R::permiteDesconto);
    d.column(QStringLiteral("permite_acrescimo"), QStringLiteral("permiteAcrescimo"), &R::permiteAcrescimo);
    d.column(QStringLiteral("favorito"), QStringLiteral("favorito"), &R::favorito);
    d.column(QStringLiteral("abre_complementos"), QStringLiteral("abreComplementos"), &R::abreComplementos);
    d.column(QStringLiteral("permite_alterar_preco"), QStringLiteral("permiteAlterarPreco"), &R::permiteAlterarPreco);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("grupo_produtos_id"), QStringLiteral("grupoProdutosId"), &R::grupoProdutosId).constraint =
        QStringLiteral("REFERENCES grupo_produtos (id)");
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

/// The synced products; the terminal only reads them, also under an alias in joins.
class ProdutoTable : public sql::Table<ProdutoData, sql::NoCompanion> {
public:
    explicit ProdutoTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ProdutoTable createAlias(QString alias) const { return ProdutoTable(database(), std::move(alias)); }
};

/// A complement (add-on) that can be launched with a product.
struct ComplementoProdutoData {
    QString id;
    QString nome;
    std::optional<QString> descricao;
    double valor = 0.0;
    QString tipoImpactoPreco;
    bool ativo = false;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const ComplementoProdutoData &) const = default;
};

/// The columns of complemento_produto, in column order: a column is its member above and its line here.
template <class Description>
void describeComplementoProdutoColumns(Description &d) {
    using R = ComplementoProdutoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("descricao"), QStringLiteral("descricao"), &R::descricao);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor);
    d.column(QStringLiteral("tipo_impacto_preco"), QStringLiteral("tipoImpactoPreco"), &R::tipoImpactoPreco);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

/// The synced complements; the terminal only reads them, also under an alias in joins.
class ComplementoProdutoTable : public sql::Table<ComplementoProdutoData, sql::NoCompanion> {
public:
    explicit ComplementoProdutoTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ComplementoProdutoTable createAlias(QString alias) const {
        return ComplementoProdutoTable(database(), std::move(alias));
    }
};

/// A complement group: a named set of add-ons, with how many an item must and may carry.
struct GrupoComplemento {
    QString id;
    QString nome;
    bool obrigatorio = false;
    qint64 qtdMinima = 0;
    /// 0 is read by the sale rules as no maximum.
    qint64 qtdMaxima = 0;
    qint64 ordem = 0;
    bool ativo = false;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const GrupoComplemento &) const = default;
};

/// The values of a write of grupo_complementos; absent values are left out.
struct GrupoComplementosCompanion {
    sql::Value<QString> id;
    sql::Value<QString> nome;
    sql::Value<bool> obrigatorio;
    sql::Value<qint64> qtdMinima;
    sql::Value<qint64> qtdMaxima;
    sql::Value<qint64> ordem;
    sql::Value<bool> ativo;
    sql::Value<QString> empresaId;
    sql::Value<QString> dataCriacao;
    sql::Value<QString> dataAtualizacao;
    sql::Value<std::optional<QString>> dataExclusao;
    sql::Value<qint64> rowid;

    /// A new row: every NOT NULL column given, the deletion date and rowid only when given.
    [[nodiscard]] static GrupoComplementosCompanion
    insert(QString id, QString nome, bool obrigatorio, qint64 qtdMinima, qint64 qtdMaxima, qint64 ordem, bool ativo,
           QString empresaId, QString dataCriacao, QString dataAtualizacao,
           sql::Value<std::optional<QString>> dataExclusao = {}, sql::Value<qint64> rowid = {});
    bool operator==(const GrupoComplementosCompanion &) const = default;
};

/// The columns of grupo_complementos, in column order: a column is its member above and its line here.
template <class Description>
void describeGrupoComplementosColumns(Description &d) {
    using R = GrupoComplemento;
    using C = GrupoComplementosCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome, &C::nome);
    d.column(QStringLiteral("obrigatorio"), QStringLiteral("obrigatorio"), &R::obrigatorio, &C::obrigatorio);
    d.column(QStringLiteral("qtd_minima"), QStringLiteral("qtdMinima"), &R::qtdMinima, &C::qtdMinima);
    d.column(QStringLiteral("qtd_maxima"), QStringLiteral("qtdMaxima"), &R::qtdMaxima, &C::qtdMaxima);
    d.column(QStringLiteral("ordem"), QStringLiteral("ordem"), &R::ordem, &C::ordem);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo, &C::ativo).asBooleanOnUpload();
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao,
             &C::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao, &C::dataExclusao);
}

/// The synced complement groups; the terminal only reads them, also under an alias in joins.
class GrupoComplementosTable : public sql::Table<GrupoComplemento, GrupoComplementosCompanion> {
public:
    explicit GrupoComplementosTable(sql::Database *database, QString alias = {});
    [[nodiscard]] GrupoComplementosTable createAlias(QString alias) const {
        return GrupoComplementosTable(database(), std::move(alias));
    }
};

/// A link saying that a complement belongs to a complement group.
struct ComplementoGrupoComplementosMapData {
    QString id;
    QString complementoId;
    QString grupoComplementosId;
    QString empresaId;
    QString dataCriacao;

    bool operator==(const ComplementoGrupoComplementosMapData &) const = default;
};

/// The values of a write of complemento_grupo_complementos_map; absent values are left out.
struct ComplementoGrupoComplementosMapCompanion {
    sql::Value<QString> id;
    sql::Value<QString> complementoId;
    sql::Value<QString> grupoComplementosId;
    sql::Value<QString> empresaId;
    sql::Value<QString> dataCriacao;
    sql::Value<qint64> rowid;

    [[nodiscard]] static ComplementoGrupoComplementosMapCompanion insert(QString id, QString complementoId,
                                                                         QString grupoComplementosId,
                                                                         QString empresaId, QString dataCriacao,
                                                                         sql::Value<qint64> rowid = {});
    bool operator==(const ComplementoGrupoComplementosMapCompanion &) const = default;
};

/// The columns of complemento_grupo_complementos_map, in column order: a column is its member above and its line here.
template <class Description>
void describeComplementoGrupoComplementosMapColumns(Description &d) {
    using R = ComplementoGrupoComplementosMapData;
    using C = ComplementoGrupoComplementosMapCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("complemento_id"), QStringLiteral("complementoId"), &R::complementoId, &C::complementoId)
        .constraint = QStringLiteral("REFERENCES complemento_produto (id)");
    d.column(QStringLiteral("grupo_complementos_id"), QStringLiteral("grupoComplementosId"), &R::grupoComplementosId,
             &C::grupoComplementosId)
        .constraint = QStringLiteral("REFERENCES grupo_complementos (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao);
}

/// The synced complement-to-group links; the terminal only reads them.
class ComplementoGrupoComplementosMapTable
    : public sql::Table<ComplementoGrupoComplementosMapData, ComplementoGrupoComplementosMapCompanion> {
public:
    explicit ComplementoGrupoComplementosMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A link saying that a complement group is offered with a product.
struct ProdutoGrupoComplementoMapData {
    QString id;
    QString produtoId;
    QString grupoComplementosId;
    QString empresaId;
    QString dataCriacao;

    bool operator==(const ProdutoGrupoComplementoMapData &) const = default;
};

/// The values of a write of produto_grupo_complemento_map; absent values are left out.
struct ProdutoGrupoComplementoMapCompanion {
    sql::Value<QString> id;
    sql::Value<QString> produtoId;
    sql::Value<QString> grupoComplementosId;
    sql::Value<QString> empresaId;
    sql::Value<QString> dataCriacao;
    sql::Value<qint64> rowid;

    [[nodiscard]] static ProdutoGrupoComplementoMapCompanion insert(QString id, QString produtoId,
                                                                    QString grupoComplementosId, QString empresaId,
                                                                    QString dataCriacao, sql::Value<qint64> rowid = {});
    bool operator==(const ProdutoGrupoComplementoMapCompanion &) const = default;
};

/// The columns of produto_grupo_complemento_map, in column order: a column is its member above and its line here.
template <class Description>
void describeProdutoGrupoComplementoMapColumns(Description &d) {
    using R = ProdutoGrupoComplementoMapData;
    using C = ProdutoGrupoComplementoMapCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId, &C::produtoId).constraint =
        QStringLiteral("REFERENCES produto (id)");
    d.column(QStringLiteral("grupo_complementos_id"), QStringLiteral("grupoComplementosId"), &R::grupoComplementosId,
             &C::grupoComplementosId)
        .constraint = QStringLiteral("REFERENCES grupo_complementos (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao);
}

/// The synced product-to-group links; the terminal only reads them.
class ProdutoGrupoComplementoMapTable
    : public sql::Table<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion> {
public:
    explicit ProdutoGrupoComplementoMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
