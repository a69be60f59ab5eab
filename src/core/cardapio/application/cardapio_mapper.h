#pragma once

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/cardapio/domain/entities/grupo_complementos_entity.h"
#include "core/cardapio/domain/entities/grupo_produto_entity.h"
#include "core/cardapio/domain/entities/produto_entity.h"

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
class CardapioMapper {
public:
    /// The product with its group's name; a null permite_alterar_preco reads as false.
    [[nodiscard]] static ProdutoEntity produtoFromRowToEntity(const ProdutoData &produto, const GrupoProduto &grupo);
    /// The same, taking the row's texts over instead of copying them (a whole menu maps thousands).
    [[nodiscard]] static ProdutoEntity produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo);
    [[nodiscard]] static ComplementoProdutoEntity complementoFromRowToEntity(const ComplementoProdutoData &complemento);
    [[nodiscard]] static GrupoProdutoEntity grupoProdutoFromRowToEntity(const GrupoProduto &grupo);
    [[nodiscard]] static GrupoComplementosEntity
    grupoComplementoFromRowToEntity(const GrupoComplemento &grupo, std::vector<ComplementoProdutoEntity> complementos);
};

} // namespace pdv
