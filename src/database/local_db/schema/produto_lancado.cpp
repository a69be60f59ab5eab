/*
 * Binds the produto_lancado row and companion types to a table description and gives the row its
 * JSON conversion. The description starts from the column template in the header, adds the rowid
 * and peer settings, and is then built with id as its key column. Each table object takes that one
 * shared description, and the JSON functions create a short-lived table just to reach it. A column
 * added in the header therefore reaches SQL and JSON together, but insert() copies its arguments
 * by hand and has to be extended separately.
 */
#include "database/local_db/schema/produto_lancado.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ProdutoLancadoData, ProdutoLancadoCompanion>>
describeProdutoLancadoTable() {
    sql::TableDescription<ProdutoLancadoData, ProdutoLancadoCompanion> d;
    using C = ProdutoLancadoCompanion;
    describeProdutoLancadoColumns(d);
    // The rowid is registered through the companion alone, since the row struct has no member to
    // read it into.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("produto_lancado"), QStringLiteral("ProdutoLancadoData"),
                   QStringLiteral("ProdutoLancadoCompanion"), {QStringLiteral("id")});
}

} // namespace

// Arguments come with the required values first, not in column order, and many neighbours share a
// type: swapping valorUnitario with valorFinal, or produtoId with nomeProduto, still compiles. The
// companion's rowid is not set here.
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
              // A function-local static is built once, on first use, with thread-safe
              // initialisation; later tables and aliases copy only the shared pointer.
              static const auto description = describeProdutoLancadoTable();
              return description;
          }(),
          std::move(alias)) {}

ProdutoLancadoData ProdutoLancadoData::fromJson(const Json &json) {
    // The conversion is driven by the column description, so the temporary table is given no
    // database.
    return ProdutoLancadoTable(nullptr).fromJson(json);
}

Json ProdutoLancadoData::toJson() const {
    Json out;
    ProdutoLancadoTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
