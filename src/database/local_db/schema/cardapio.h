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

} // namespace pdv
