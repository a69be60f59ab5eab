/*
 * Converts a product to its screen record and back, field by field. A field added to the product
 * has to be added in both directions, or it is lost on the way. Dates leave in local time and
 * return unconverted.
 */
#include "core/cardapio/domain/entities/produto_entity.h"

#include "backend/schema/structs/menu_structs.h"
#include "shared/errors/errors.h"

namespace pdv {

// Designated initialisers must follow the declaration order of the type they fill, and the two
// types differ: here ativo comes before codigoProduto, while fromStruct puts it after codigoEan.
// Copying one list over the other would not compile.
ProdutoEntityStruct ProdutoEntity::toStruct() const {
    return ProdutoEntityStruct({
        .id = id,
        .nome = nome,
        .ativo = ativo,
        .codigoProduto = codigoProduto,
        .codigoEan = codigoEan,
        .descricao = descricao,
        .valor = valor,
        .ordem = ordem,
        .unidadeMedida = unidadeMedida,
        .ativoLocal = ativoLocal,
        .incideTaxa = incideTaxa,
        .favorito = favorito,
        .abreComplementos = abreComplementos,
        .permiteDesconto = permiteDesconto,
        .permiteAcrescimo = permiteAcrescimo,
        .permiteAlterarPreco = permiteAlterarPreco,
        .nomeGrupo = nomeGrupo,
        .grupoProdutoId = grupoProdutoId,
        .dataCriacao = dataCriacao.toLocalTime(),
        .dataAtualizacao = dataAtualizacao.toLocalTime(),
    });
}

ProdutoEntity ProdutoEntity::fromStruct(const ProdutoEntityStruct &produto) {
    // These two checks guard the dereferences at the end of the initialiser. A record with neither
    // date reports dataCriacao, as it is tested first.
    if (!produto.dataCriacao()) throw MissingFieldError(QStringLiteral("ProdutoEntityStruct sem dataCriacao"));
    if (!produto.dataAtualizacao()) throw MissingFieldError(QStringLiteral("ProdutoEntityStruct sem dataAtualizacao"));
    return ProdutoEntity{
        .id = produto.id(),
        .nome = produto.nome(),
        .codigoProduto = produto.codigoProduto(),
        .codigoEan = produto.codigoEan(),
        .ativo = produto.ativo(),
        .descricao = produto.descricao(),
        .valor = produto.valor(),
        .ordem = produto.ordem(),
        .unidadeMedida = produto.unidadeMedida(),
        .ativoLocal = produto.ativoLocal(),
        .incideTaxa = produto.incideTaxa(),
        .favorito = produto.favorito(),
        .abreComplementos = produto.abreComplementos(),
        .permiteDesconto = produto.permiteDesconto(),
        .permiteAcrescimo = produto.permiteAcrescimo(),
        .permiteAlterarPreco = produto.permiteAlterarPreco(),
        .nomeGrupo = produto.nomeGrupo(),
        .grupoProdutoId = produto.grupoProdutoId(),
        .dataCriacao = *produto.dataCriacao(),
        .dataAtualizacao = *produto.dataAtualizacao(),
    };
}

} // namespace pdv
