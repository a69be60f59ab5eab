#include "core/cardapio/application/cardapio_mapper.h"

#include "core/shared/helpers/parse_stored_date.h"
#include "database/local_db/schema/cardapio.h"

namespace pdv {

ProdutoEntity CardapioMapper::produtoFromRowToEntity(const ProdutoData &produto, const GrupoProduto &grupo) {
    return ProdutoEntity{
        .id = produto.id,
        .nome = produto.nome,
        .codigoProduto = int(produto.codigoProduto),
        .codigoEan = produto.codigoEan,
        .ativo = produto.ativo,
        .descricao = produto.descricao,
        .valor = produto.valor,
        .ordem = int(produto.ordem),
        .unidadeMedida = produto.unidadeMedida,
        .ativoLocal = produto.ativoLocal,
        .incideTaxa = produto.incideTaxa,
        .favorito = produto.favorito,
        .abreComplementos = produto.abreComplementos,
        .permiteDesconto = produto.permiteDesconto,
        .permiteAcrescimo = produto.permiteAcrescimo,
        .permiteAlterarPreco = produto.permiteAlterarPreco.value_or(false),
        .nomeGrupo = grupo.nome,
        .grupoProdutoId = produto.grupoProdutosId,
        .dataCriacao = parseStoredDate(produto.dataCriacao, u"produto.data_criacao"),
        .dataAtualizacao = parseStoredDate(produto.dataAtualizacao, u"produto.data_atualizacao"),
    };
}

ProdutoEntity CardapioMapper::produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo) {
    QDateTime dataCriacao = parseStoredDate(produto.dataCriacao, u"produto.data_criacao");
    QDateTime dataAtualizacao = parseStoredDate(produto.dataAtualizacao, u"produto.data_atualizacao");
    return ProdutoEntity{
        .id = std::move(produto.id),
        .nome = std::move(produto.nome),
        .codigoProduto = int(produto.codigoProduto),
        .codigoEan = std::move(produto.codigoEan),
        .ativo = produto.ativo,
        .descricao = std::move(produto.descricao),
        .valor = produto.valor,
        .ordem = int(produto.ordem),
        .unidadeMedida = std::move(produto.unidadeMedida),
        .ativoLocal = produto.ativoLocal,
        .incideTaxa = produto.incideTaxa,
        .favorito = produto.favorito,
        .abreComplementos = produto.abreComplementos,
        .permiteDesconto = produto.permiteDesconto,
        .permiteAcrescimo = produto.permiteAcrescimo,
        .permiteAlterarPreco = produto.permiteAlterarPreco.value_or(false),
        .nomeGrupo = grupo.nome,
        .grupoProdutoId = std::move(produto.grupoProdutosId),
        .dataCriacao = std::move(dataCriacao),
        .dataAtualizacao = std::move(dataAtualizacao),
    };
}

ComplementoProdutoEntity CardapioMapper::complementoFromRowToEntity(const ComplementoProdutoData &complemento) {
    return ComplementoProdutoEntity{
        .id = complemento.id,
        .nome = complemento.nome,
        .descricao = complemento.descricao,
        .valor = complemento.valor,
        .tipoImpactoPreco = complemento.tipoImpactoPreco,
        .ativo = complemento.ativo,
        .dataCriacao = parseStoredDate(complemento.dataCriacao, u"complemento_produto.data_criacao"),
        .dataAtualizacao = parseStoredDate(complemento.dataAtualizacao, u"complemento_produto.data_atualizacao"),
        .dataExclusao = parseStoredDate(complemento.dataExclusao, u"complemento_produto.data_exclusao"),
    };
}

GrupoProdutoEntity CardapioMapper::grupoProdutoFromRowToEntity(const GrupoProduto &grupo) {
    return GrupoProdutoEntity{
        .id = grupo.id,
        .nome = grupo.nome,
        .ativo = grupo.ativo,
        .ordem = int(grupo.ordem),
        .corHex = grupo.corHex,
        .iconName = grupo.iconName,
        .ativoLocal = grupo.ativoLocal,
        .dataCriacao = parseStoredDate(grupo.dataCriacao, u"grupo_produtos.data_criacao"),
        .dataAtualizacao = parseStoredDate(grupo.dataAtualizacao, u"grupo_produtos.data_atualizacao"),
    };
}

GrupoComplementosEntity
CardapioMapper::grupoComplementoFromRowToEntity(const GrupoComplemento &grupo,
                                                std::vector<ComplementoProdutoEntity> complementos) {
    // The entity keeps no date, but a row with a broken one is refused like every other menu row.
    (void)parseStoredDate(grupo.dataCriacao, u"grupo_complementos.data_criacao");
    (void)parseStoredDate(grupo.dataAtualizacao, u"grupo_complementos.data_atualizacao");
    (void)parseStoredDate(grupo.dataExclusao, u"grupo_complementos.data_exclusao");
    return GrupoComplementosEntity{
        .id = grupo.id,
        .nome = grupo.nome,
        .obrigatorio = grupo.obrigatorio,
        .qtdMinima = int(grupo.qtdMinima),
        .qtdMaxima = int(grupo.qtdMaxima),
        .ordem = int(grupo.ordem),
        .ativo = grupo.ativo,
        .complementos = std::move(complementos),
    };
}

} // namespace pdv
