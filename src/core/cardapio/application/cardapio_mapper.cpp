#include "core/cardapio/application/cardapio_mapper.h"

#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "database/local_db/schema/cardapio.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"

namespace pdv {

namespace {

// A menu row the terminal could not sell as the back office wrote it is left out of the menu (and counted
// on the screen's line), rather than shown at a price a tap would refuse or charge differently.

/// A price that is negative, not a number, or past the amount bounds.
void checkPrecoDoCardapio(double valor, const QString &tabela) {
    bool dentro = valor >= 0;
    if (dentro) {
        try {
            checkValorLimite(valor, QStringLiteral("valor"));
        } catch (const ValidationDomainError &) {
            dentro = false;
        }
    }
    if (!dentro) {
        throw sql::RowMappingError(QStringLiteral("Valor fora dos limites na coluna %1.valor").arg(tabela), tabela,
                                   QStringLiteral("valor"), QStringLiteral("valor fora dos limites"));
    }
}

/// A price impact other than the three the terminal knows.
void checkTipoImpactoPreco(const QString &tipo) {
    for (const auto conhecido : {TipoImpactoPrecoDomain::nenhum, TipoImpactoPrecoDomain::aumenta, TipoImpactoPrecoDomain::diminui}) {
        if (tipo == enumName(conhecido)) return;
    }
    throw sql::RowMappingError(QStringLiteral("Valor fora do contrato na coluna complemento_produto.tipo_impacto_preco"),
                               QStringLiteral("complemento_produto"), QStringLiteral("tipo_impacto_preco"),
                               QStringLiteral("valor fora do contrato"));
}

} // namespace

ProdutoEntity CardapioMapper::produtoFromRowToEntity(const ProdutoData &produto, const GrupoProduto &grupo) {
    return produtoFromRowToEntity(ProdutoData(produto), grupo);
}

QDateTime StoredDateColumn::read(const QString &text) {
    if (m_known && text == m_text) return m_date;
    QDateTime date = parseStoredDate(text, m_column);
    m_text = text;
    m_date = date;
    m_known = true;
    return date;
}

ProdutoEntity CardapioMapper::produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo) {
    ProdutoDates dates;
    return produtoFromRowToEntity(std::move(produto), grupo, dates);
}

ProdutoEntity CardapioMapper::produtoFromRowToEntity(ProdutoData &&produto, const GrupoProduto &grupo,
                                                     ProdutoDates &dates) {
    // Everything that can refuse the row comes before the first text is moved out of it.
    checkPrecoDoCardapio(produto.valor, QStringLiteral("produto"));
    QDateTime dataCriacao = dates.criacao.read(produto.dataCriacao);
    QDateTime dataAtualizacao = dates.atualizacao.read(produto.dataAtualizacao);
    ProdutoEntity entity{
        .codigoProduto = int(produto.codigoProduto),
        .ordem = int(produto.ordem),
        .permiteAlterarPreco = produto.permiteAlterarPreco.value_or(false),
        .nomeGrupo = grupo.nome,
        .grupoProdutoId = std::move(produto.grupoProdutosId),
        .dataCriacao = std::move(dataCriacao),
        .dataAtualizacao = std::move(dataAtualizacao),
    };
    entity.takeStoredMembers(std::move(produto));
    return entity;
}

ComplementoProdutoEntity CardapioMapper::complementoFromRowToEntity(const ComplementoProdutoData &complemento) {
    checkPrecoDoCardapio(complemento.valor, QStringLiteral("complemento_produto"));
    checkTipoImpactoPreco(complemento.tipoImpactoPreco);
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
