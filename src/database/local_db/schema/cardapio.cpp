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
    d.fromPeers();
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
    d.fromPeers();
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
    d.fromPeers();
    return d.build(QStringLiteral("complemento_produto"), QStringLiteral("ComplementoProdutoData"), QString(),
                   {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ComplementoProdutoData, sql::NoCompanion>> complementoProdutoDescription() {
    static const auto description = describeComplementoProdutoTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion>>
describeGrupoComplementosTable() {
    sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion> d;
    using R = GrupoComplemento;
    using C = GrupoComplementosCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome, &C::nome);
    d.column(QStringLiteral("obrigatorio"), QStringLiteral("obrigatorio"), &R::obrigatorio, &C::obrigatorio);
    d.column(QStringLiteral("qtd_minima"), QStringLiteral("qtdMinima"), &R::qtdMinima, &C::qtdMinima);
    d.column(QStringLiteral("qtd_maxima"), QStringLiteral("qtdMaxima"), &R::qtdMaxima, &C::qtdMaxima);
    d.column(QStringLiteral("ordem"), QStringLiteral("ordem"), &R::ordem, &C::ordem);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo, &C::ativo);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao, &C::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao,
             &C::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao, &C::dataExclusao);
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("grupo_complementos"), QStringLiteral("GrupoComplemento"),
                   QStringLiteral("GrupoComplementosCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<GrupoComplemento, GrupoComplementosCompanion>>
grupoComplementosDescription() {
    static const auto description = describeGrupoComplementosTable();
    return description;
}

using ComplementoGrupoComplementosMapDescription =
    sql::TableDescription<ComplementoGrupoComplementosMapData, ComplementoGrupoComplementosMapCompanion>;

std::shared_ptr<const ComplementoGrupoComplementosMapDescription>
describeComplementoGrupoComplementosMapTable() {
    ComplementoGrupoComplementosMapDescription d;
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
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("complemento_grupo_complementos_map"),
                   QStringLiteral("ComplementoGrupoComplementosMapData"),
                   QStringLiteral("ComplementoGrupoComplementosMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const ComplementoGrupoComplementosMapDescription>
complementoGrupoComplementosMapDescription() {
    static const auto description = describeComplementoGrupoComplementosMapTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion>>
describeProdutoGrupoComplementoMapTable() {
    sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion> d;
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
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("produto_grupo_complemento_map"), QStringLiteral("ProdutoGrupoComplementoMapData"),
                   QStringLiteral("ProdutoGrupoComplementoMapCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ProdutoGrupoComplementoMapData, ProdutoGrupoComplementoMapCompanion>>
produtoGrupoComplementoMapDescription() {
    static const auto description = describeProdutoGrupoComplementoMapTable();
    return description;
}

} // namespace

GrupoProdutosTable::GrupoProdutosTable(sql::Database *database) : Table(database, grupoProdutosDescription()) {}

ProdutoTable::ProdutoTable(sql::Database *database, QString alias)
    : Table(database, produtoDescription(), std::move(alias)) {}

ComplementoProdutoTable::ComplementoProdutoTable(sql::Database *database, QString alias)
    : Table(database, complementoProdutoDescription(), std::move(alias)) {}

GrupoComplementosCompanion GrupoComplementosCompanion::insert(QString id, QString nome, bool obrigatorio,
                                                              qint64 qtdMinima, qint64 qtdMaxima, qint64 ordem,
                                                              bool ativo, QString empresaId, QString dataCriacao,
                                                              QString dataAtualizacao,
                                                              sql::Value<std::optional<QString>> dataExclusao,
                                                              sql::Value<qint64> rowid) {
    GrupoComplementosCompanion c;
    c.id = std::move(id);
    c.nome = std::move(nome);
    c.obrigatorio = obrigatorio;
    c.qtdMinima = qtdMinima;
    c.qtdMaxima = qtdMaxima;
    c.ordem = ordem;
    c.ativo = ativo;
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.dataAtualizacao = std::move(dataAtualizacao);
    c.dataExclusao = std::move(dataExclusao);
    c.rowid = std::move(rowid);
    return c;
}

ComplementoGrupoComplementosMapCompanion
ComplementoGrupoComplementosMapCompanion::insert(QString id, QString complementoId, QString grupoComplementosId,
                                                 QString empresaId, QString dataCriacao, sql::Value<qint64> rowid) {
    ComplementoGrupoComplementosMapCompanion c;
    c.id = std::move(id);
    c.complementoId = std::move(complementoId);
    c.grupoComplementosId = std::move(grupoComplementosId);
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.rowid = std::move(rowid);
    return c;
}

ProdutoGrupoComplementoMapCompanion ProdutoGrupoComplementoMapCompanion::insert(QString id, QString produtoId,
                                                                                QString grupoComplementosId,
                                                                                QString empresaId, QString dataCriacao,
                                                                                sql::Value<qint64> rowid) {
    ProdutoGrupoComplementoMapCompanion c;
    c.id = std::move(id);
    c.produtoId = std::move(produtoId);
    c.grupoComplementosId = std::move(grupoComplementosId);
    c.empresaId = std::move(empresaId);
    c.dataCriacao = std::move(dataCriacao);
    c.rowid = std::move(rowid);
    return c;
}

GrupoComplementosTable::GrupoComplementosTable(sql::Database *database, QString alias)
    : Table(database, grupoComplementosDescription(), std::move(alias)) {}

ComplementoGrupoComplementosMapTable::ComplementoGrupoComplementosMapTable(sql::Database *database)
    : Table(database, complementoGrupoComplementosMapDescription()) {}

ProdutoGrupoComplementoMapTable::ProdutoGrupoComplementoMapTable(sql::Database *database)
    : Table(database, produtoGrupoComplementoMapDescription()) {}

} // namespace pdv
