#pragma once

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/cardapio/domain/entities/grupo_complementos_entity.h"
#include "core/cardapio/domain/entities/grupo_produto_entity.h"
#include "core/cardapio/domain/entities/produto_entity.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <vector>

namespace pdv {

struct ComplementoProdutoData;
struct GrupoComplemento;
struct GrupoProduto;
struct ProdutoData;

/// Menu rows of the local database to menu entities. Stored dates are parsed as ISO-8601; one that is
/// not a date-time throws sql::RowMappingError naming its column, also where the entity drops the date. So
/// does a price that is negative or past the amount bounds, and a complement's price impact other than
/// "nenhum", "aumenta" or "diminui": the lists leave such a row out and count it.
/// A stored date column read over the rows of one read: a text equal to the one before gives its date
/// again without parsing it (a synced menu's rows often share their creation and update times).
class StoredDateColumn {
public:
    explicit StoredDateColumn(QStringView column) : m_column(column) {}
    /// parseStoredDate's date, and its error for a text that is no date.
    [[nodiscard]] QDateTime read(const QString &text);

private:
    QStringView m_column;
    QString m_text;
    QDateTime m_date;
    bool m_known = false;
};

class CardapioMapper {
public:
    /// The product with its group's name; a null permite_alterar_preco reads as false.
    [[nodiscard]] static ProdutoEntity produtoFromRowToEntity(const ProdutoData &produto, const GrupoProduto &grupo);
    /// The same, taking the row's texts over instead of copying them (a whole menu maps thousands).
    [[nodiscard]] static ProdutoEntity produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo);
    /// The dates of a whole menu's products, read column by column over its rows.
    struct ProdutoDates {
        StoredDateColumn criacao{u"produto.data_criacao"};
        StoredDateColumn atualizacao{u"produto.data_atualizacao"};
    };
    /// The same over many rows in a row, their dates read through `dates`.
    [[nodiscard]] static ProdutoEntity produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo,
                                                              ProdutoDates &dates);
    [[nodiscard]] static ComplementoProdutoEntity complementoFromRowToEntity(const ComplementoProdutoData &complemento);
    [[nodiscard]] static GrupoProdutoEntity grupoProdutoFromRowToEntity(const GrupoProduto &grupo);
    [[nodiscard]] static GrupoComplementosEntity
    grupoComplementoFromRowToEntity(const GrupoComplemento &grupo, std::vector<ComplementoProdutoEntity> complementos);
};

} // namespace pdv
