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

/// The synced product-to-group links; the terminal only reads them.
class ProdutoGrupoComplementoMapTable
    : public sql::Table<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion> {
public:
    explicit ProdutoGrupoComplementoMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
