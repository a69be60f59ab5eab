#include "database/local_db/schema/cardapio.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<GrupoProduto, sql::NoCompanion>> describeGrupoProdutosTable() {
    sql::TableDescription<GrupoProduto, sql::NoCompanion> d;
    using R = GrupoProduto;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
    d.column(QStringLiteral("ordem"), QStringLiteral("ordem"), &R::ordem);
    d.column(QStringLiteral("cor_hex"), QStringLiteral("corHex"), &R::corHex);
    d.column(QStringLiteral("icon_name"), QStringLiteral("iconName"), &R::iconName);
    d.column(QStringLiteral("ativo_local"), QStringLiteral("ativoLocal"), &R::ativoLocal);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
    return d.build(QStringLiteral("grupo_produtos"), QStringLiteral("GrupoProduto"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<GrupoProduto, sql::NoCompanion>> grupoProdutosDescription() {
    static const auto description = describeGrupoProdutosTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ProdutoData, sql::NoCompanion>> describeProdutoTable() {
    sql::TableDescription<ProdutoData, sql::NoCompanion> d;
    using R = ProdutoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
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
    return d.build(QStringLiteral("produto"), QStringLiteral("ProdutoData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoData, sql::NoCompanion>> produtoDescription() {
    static const auto description = describeProdutoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ComplementoProdutoData, sql::NoCompanion>>
describeComplementoProdutoTable() {
    sql::TableDescription<ComplementoProdutoData, sql::NoCompanion> d;
    using R = ComplementoProdutoData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("descricao"), QStringLiteral("descricao"), &R::descricao);
    d.column(QStringLiteral("valor"), QStringLiteral("valor"), &R::valor);
    d.column(QStringLiteral("tipo_impacto_preco"), QStringLiteral("tipoImpactoPreco"), &R::tipoImpactoPreco);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
    return d.build(QStringLiteral("complemento_produto"), QStringLiteral("ComplementoProdutoData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ComplementoProdutoData, sql::NoCompanion>> complementoProdutoDescription() {
    static const auto description = describeComplementoProdutoTable();
    return description;
}

} // namespace

GrupoProdutosTable::GrupoProdutosTable(sql::Database *database) : Table(database, grupoProdutosDescription()) {}

ProdutoTable::ProdutoTable(sql::Database *database, QString alias)
    : Table(database, produtoDescription(), std::move(alias)) {}

ComplementoProdutoTable::ComplementoProdutoTable(sql::Database *database, QString alias)
    : Table(database, complementoProdutoDescription(), std::move(alias)) {}

} // namespace pdv
