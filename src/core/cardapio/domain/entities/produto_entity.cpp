#include "core/cardapio/domain/entities/produto_entity.h"

#include "backend/schema/structs/menu_structs.h"

namespace pdv {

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

} // namespace pdv
