#include "database/local_db/schema/produto_lancado.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ProdutoLancadoData, ProdutoLancadoCompanion>>
describeProdutoLancadoTable() {
    sql::TableDescription<ProdutoLancadoData, ProdutoLancadoCompanion> d;
    using R = ProdutoLancadoData;
    using C = ProdutoLancadoCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).as(sql::ColumnFormat::NewId);
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade);
    d.column(QStringLiteral("valor_unitario"), QStringLiteral("valorUnitario"), &R::valorUnitario, &C::valorUnitario)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("valor_unitario_original"), QStringLiteral("valorUnitarioOriginal"),
             &R::valorUnitarioOriginal, &C::valorUnitarioOriginal).as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("valor_final"), QStringLiteral("valorFinal"), &R::valorFinal, &C::valorFinal)
        .as(sql::ColumnFormat::Money);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId, &C::empresaId);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId, &C::terminalId);
    d.column(QStringLiteral("removido"), QStringLiteral("removido"), &R::removido, &C::removido);
    d.column(QStringLiteral("incidiu_taxa"), QStringLiteral("incidiuTaxa"), &R::incidiuTaxa, &C::incidiuTaxa);
    d.column(QStringLiteral("tipo_desconto"), QStringLiteral("tipoDesconto"), &R::tipoDesconto, &C::tipoDesconto);
    d.column(QStringLiteral("valor_desconto"), QStringLiteral("valorDesconto"), &R::valorDesconto, &C::valorDesconto);
    d.column(QStringLiteral("tipo_acrescimo"), QStringLiteral("tipoAcrescimo"), &R::tipoAcrescimo, &C::tipoAcrescimo);
    d.column(QStringLiteral("valor_acrescimo"), QStringLiteral("valorAcrescimo"), &R::valorAcrescimo,
             &C::valorAcrescimo);
    d.column(QStringLiteral("data_lancamento"), QStringLiteral("dataLancamento"), &R::dataLancamento,
             &C::dataLancamento).as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("data_remocao"), QStringLiteral("dataRemocao"), &R::dataRemocao, &C::dataRemocao)
        .as(sql::ColumnFormat::UtcTime);
    d.column(QStringLiteral("motivo_remocao"), QStringLiteral("motivoRemocao"), &R::motivoRemocao, &C::motivoRemocao);
    d.column(QStringLiteral("produto_id"), QStringLiteral("produtoId"), &R::produtoId, &C::produtoId).constraint =
        QStringLiteral("REFERENCES produto (id)");
    d.column(QStringLiteral("nome_produto"), QStringLiteral("nomeProduto"), &R::nomeProduto, &C::nomeProduto);
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId)
        .as(sql::ColumnFormat::NewId).constraint =
        QStringLiteral("REFERENCES venda (id)");
    d.column(QStringLiteral("lancado_por_id"), QStringLiteral("lancadoPorId"), &R::lancadoPorId, &C::lancadoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.column(QStringLiteral("removido_por_id"), QStringLiteral("removidoPorId"), &R::removidoPorId, &C::removidoPorId)
        .constraint = QStringLiteral("REFERENCES usuario_pdv (id)");
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("produto_lancado"), QStringLiteral("ProdutoLancadoData"),
                   QStringLiteral("ProdutoLancadoCompanion"), {QStringLiteral("id")});
}

} // namespace

ProdutoLancadoCompanion ProdutoLancadoCompanion::insert(
    QString id, double quantidade, double valorUnitario, double valorFinal, QString empresaId, QString terminalId,
    bool removido, bool incidiuTaxa, QString dataLancamento, QString produtoId, QString nomeProduto, QString vendaId,
    QString lancadoPorId, sql::Value<std::optional<double>> valorUnitarioOriginal,
    sql::Value<std::optional<QString>> tipoDesconto, sql::Value<std::optional<double>> valorDesconto,
    sql::Value<std::optional<QString>> tipoAcrescimo, sql::Value<std::optional<double>> valorAcrescimo,
    sql::Value<std::optional<QString>> dataRemocao, sql::Value<std::optional<QString>> motivoRemocao,
    sql::Value<std::optional<QString>> removidoPorId) {
    ProdutoLancadoCompanion c;
    c.id = std::move(id);
    c.quantidade = std::move(quantidade);
    c.valorUnitario = std::move(valorUnitario);
    c.valorUnitarioOriginal = std::move(valorUnitarioOriginal);
    c.valorFinal = std::move(valorFinal);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.removido = std::move(removido);
    c.incidiuTaxa = std::move(incidiuTaxa);
    c.tipoDesconto = std::move(tipoDesconto);
    c.valorDesconto = std::move(valorDesconto);
    c.tipoAcrescimo = std::move(tipoAcrescimo);
    c.valorAcrescimo = std::move(valorAcrescimo);
    c.dataLancamento = std::move(dataLancamento);
    c.dataRemocao = std::move(dataRemocao);
    c.motivoRemocao = std::move(motivoRemocao);
    c.produtoId = std::move(produtoId);
    c.nomeProduto = std::move(nomeProduto);
    c.vendaId = std::move(vendaId);
    c.lancadoPorId = std::move(lancadoPorId);
    c.removidoPorId = std::move(removidoPorId);
    return c;
}

ProdutoLancadoTable::ProdutoLancadoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeProdutoLancadoTable();
              return description;
          }(),
          std::move(alias)) {}

ProdutoLancadoData ProdutoLancadoData::fromJson(const Json &json) {
    return ProdutoLancadoTable(nullptr).fromJson(json);
}

Json ProdutoLancadoData::toJson() const {
    Json out;
    ProdutoLancadoTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
