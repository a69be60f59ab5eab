/*
 * Describes resumo_fiscal once, on the first construction of its table class, and shares that
 * description with later table objects. The JSON form of a row goes through the same description,
 * so a change to the columns reaches both.
 */
#include "database/local_db/schema/resumo_fiscal.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ResumoFiscalData, sql::NoCompanion>> describeResumoFiscalTable() {
    sql::TableDescription<ResumoFiscalData, sql::NoCompanion> d;
    describeResumoFiscalColumns(d);
    d.fromPeers();
    return d.build(QStringLiteral("resumo_fiscal"), QStringLiteral("ResumoFiscalData"),
                   QStringLiteral("ResumoFiscalCompanion"), {QStringLiteral("id")});
}

} // namespace

ResumoFiscalTable::ResumoFiscalTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeResumoFiscalTable();
              return description;
          }(),
          std::move(alias)) {}

Json ResumoFiscalData::toJson() const {
    Json out;
    // A null database is enough here: the columns and the row supply what is written.
    ResumoFiscalTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
