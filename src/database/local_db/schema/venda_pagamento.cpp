/*
 * Builds the runtime description of the payment table and uses it to turn payment rows into JSON
 * and back. The column list comes from describePagamentoColumns in the header; the describe
 * function here adds the rowid and the table and type names. Table objects share that one
 * description, so a JSON conversion can make a short-lived table of its own.
 */
#include "database/local_db/schema/venda_pagamento.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<PagamentoData, PagamentoCompanion>> describePagamentoTable() {
    sql::TableDescription<PagamentoData, PagamentoCompanion> d;
    using C = PagamentoCompanion;
    describePagamentoColumns(d);
    // The rowid is tied to the companion alone, so a row read as PagamentoData does not carry it.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("pagamento"), QStringLiteral("PagamentoData"), QStringLiteral("PagamentoCompanion"),
                   {QStringLiteral("id")});
}

} // namespace

// An omitted trailing argument stays absent and its column is left out, whereas a present value
// holding nothing writes null. The rowid is not set here.
PagamentoCompanion PagamentoCompanion::insert(
    QString id, double valor, bool cancelado, QString empresaId, QString terminalId, bool isTefUsed,
    QString dataCriacao, QString vendaId, QString realizadoPorId, QString meioPagamentoId,
    sql::Value<std::optional<bool>> isTefConfirmed, sql::Value<std::optional<QString>> tefIdentifier,
    sql::Value<std::optional<QString>> tefAdquirente, sql::Value<std::optional<QString>> cnpjAdquirente,
    sql::Value<std::optional<QString>> codigoAutorizacao, sql::Value<std::optional<QString>> tipoIntegracao,
    sql::Value<std::optional<QString>> bandeiraCartao, sql::Value<std::optional<QString>> dataCancelamento,
    sql::Value<std::optional<QString>> canceladoPorId) {
    PagamentoCompanion c;
    c.id = std::move(id);
    c.valor = std::move(valor);
    c.cancelado = std::move(cancelado);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.isTefUsed = std::move(isTefUsed);
    c.isTefConfirmed = std::move(isTefConfirmed);
    c.tefIdentifier = std::move(tefIdentifier);
    c.tefAdquirente = std::move(tefAdquirente);
    c.cnpjAdquirente = std::move(cnpjAdquirente);
    c.codigoAutorizacao = std::move(codigoAutorizacao);
    c.tipoIntegracao = std::move(tipoIntegracao);
    c.bandeiraCartao = std::move(bandeiraCartao);
    c.dataCriacao = std::move(dataCriacao);
    c.dataCancelamento = std::move(dataCancelamento);
    c.vendaId = std::move(vendaId);
    c.realizadoPorId = std::move(realizadoPorId);
    c.canceladoPorId = std::move(canceladoPorId);
    c.meioPagamentoId = std::move(meioPagamentoId);
    return c;
}

PagamentoTable::PagamentoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Built on first use and then shared by every PagamentoTable, whatever its alias;
              // the language runs this initialisation once even when threads race.
              static const auto description = describePagamentoTable();
              return description;
          }(),
          std::move(alias)) {}

// The conversion works from the column description, hence the null database.
PagamentoData PagamentoData::fromJson(const Json &json) { return PagamentoTable(nullptr).fromJson(json); }

Json PagamentoData::toJson() const {
    Json out;
    PagamentoTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
