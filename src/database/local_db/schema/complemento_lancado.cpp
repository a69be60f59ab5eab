/*
 * Builds the descriptions of complemento_lancado and observacao_lancada and ties each table class
 * to its own. A description is made when its table class is first constructed and is then shared
 * by later instances, whatever their alias. The row types convert to and from JSON through a
 * short-lived table object, so one column list serves both the table and its JSON form.
 */
#include "database/local_db/schema/complemento_lancado.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ComplementoLancadoData, ComplementoLancadoCompanion>>
describeComplementoLancadoTable() {
    sql::TableDescription<ComplementoLancadoData, ComplementoLancadoCompanion> d;
    using C = ComplementoLancadoCompanion;
    describeComplementoLancadoColumns(d);
    // The rowid is bound to the companion alone: the row struct has no member for it, so a write
    // can carry one but a row that was read cannot.
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("complemento_lancado"), QStringLiteral("ComplementoLancadoData"),
                   QStringLiteral("ComplementoLancadoCompanion"), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ObservacaoLancadaData, ObservacaoLancadaCompanion>>
describeObservacaoLancadaTable() {
    sql::TableDescription<ObservacaoLancadaData, ObservacaoLancadaCompanion> d;
    using C = ObservacaoLancadaCompanion;
    describeObservacaoLancadaColumns(d);
    d.rowid(&C::rowid);
    d.fromPeers();
    return d.build(QStringLiteral("observacao_lancada"), QStringLiteral("ObservacaoLancadaData"),
                   QStringLiteral("ObservacaoLancadaCompanion"), {QStringLiteral("id")});
}

} // namespace

ComplementoLancadoTable::ComplementoLancadoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // The static is initialised once, even if two threads get here together; each
              // instance then holds its own shared pointer to the same const description.
              static const auto description = describeComplementoLancadoTable();
              return description;
          }(),
          std::move(alias)) {}

ComplementoLancadoData ComplementoLancadoData::fromJson(const Json &json) {
    // No database is passed, since the conversion works from the column description.
    return ComplementoLancadoTable(nullptr).fromJson(json);
}

Json ComplementoLancadoData::toJson() const {
    Json out;
    ComplementoLancadoTable(nullptr).toJson(*this, out);
    return out;
}

ObservacaoLancadaTable::ObservacaoLancadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeObservacaoLancadaTable();
              return description;
          }(),
          std::move(alias)) {}

ObservacaoLancadaData ObservacaoLancadaData::fromJson(const Json &json) {
    return ObservacaoLancadaTable(nullptr).fromJson(json);
}

Json ObservacaoLancadaData::toJson() const {
    Json out;
    ObservacaoLancadaTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
