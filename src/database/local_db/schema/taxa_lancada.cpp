/*
 * Ties the fee row, its companion and the table class to one description of taxa_lancada, built on
 * first use. Writes start from a companion made by insert, while both JSON directions build a
 * short-lived table without a database and let the description map the members.
 */
#include "database/local_db/schema/taxa_lancada.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<TaxaLancadaData, TaxaLancadaCompanion>> describeTaxaLancadaTable() {
    sql::TableDescription<TaxaLancadaData, TaxaLancadaCompanion> d;
    using C = TaxaLancadaCompanion;
    describeTaxaLancadaColumns(d);
    // The rowid is tied to the companion only; the row struct has no such member, so a value can
    // be given on a write but is not part of a row read back.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("taxa_lancada"), QStringLiteral("TaxaLancadaData"),
                   QStringLiteral("TaxaLancadaCompanion"), {QStringLiteral("id")});
}

} // namespace

TaxaLancadaCompanion TaxaLancadaCompanion::insert(QString id, QString vendaId, QString taxaId, QString empresaId,
                                                  QString terminalId, QString nome, QString tipo, double valor,
                                                  qint64 quantidade, double valorCalculado, bool lancadoAutomatico,
                                                  QString lancadoPorId, QString dataLancamento,
                                                  sql::Value<std::optional<QString>> removidoPorId,
                                                  sql::Value<std::optional<QString>> dataRemocao,
                                                  sql::Value<qint64> rowid) {
    // The plain arguments become present values, while the sql::Value ones pass on as they came:
    // an omitted removidoPorId stays absent instead of becoming a present null. The first seven
    // arguments are all QString, so two of them swapped would still compile.
    TaxaLancadaCompanion c;
    c.id = std::move(id);
    c.vendaId = std::move(vendaId);
    c.taxaId = std::move(taxaId);
    c.empresaId = std::move(empresaId);
    c.terminalId = std::move(terminalId);
    c.nome = std::move(nome);
    c.tipo = std::move(tipo);
    c.valor = std::move(valor);
    c.quantidade = std::move(quantidade);
    c.valorCalculado = std::move(valorCalculado);
    c.lancadoAutomatico = std::move(lancadoAutomatico);
    c.lancadoPorId = std::move(lancadoPorId);
    c.removidoPorId = std::move(removidoPorId);
    c.dataLancamento = std::move(dataLancamento);
    c.dataRemocao = std::move(dataRemocao);
    c.rowid = std::move(rowid);
    return c;
}

TaxaLancadaTable::TaxaLancadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Neither the database nor the alias enters the description, which is why one static
              // copy can serve every table object.
              static const auto description = describeTaxaLancadaTable();
              return description;
          }(),
          std::move(alias)) {}

TaxaLancadaData TaxaLancadaData::fromJson(const Json &json) { return TaxaLancadaTable(nullptr).fromJson(json); }

Json TaxaLancadaData::toJson() const {
    Json out;
    TaxaLancadaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
