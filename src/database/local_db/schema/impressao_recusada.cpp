/*
 * Describes impressao_recusada once, from the column list in its header plus the rowid, and
 * constructs table objects over that one description, so an aliased table has the same columns.
 */
#include "database/local_db/schema/impressao_recusada.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ImpressaoRecusadaData, ImpressaoRecusadaCompanion>> describeImpressaoRecusada() {
    sql::TableDescription<ImpressaoRecusadaData, ImpressaoRecusadaCompanion> d;
    using C = ImpressaoRecusadaCompanion;
    describeImpressaoRecusadaColumns(d);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("impressao_recusada"), QStringLiteral("ImpressaoRecusadaData"),
                   QStringLiteral("ImpressaoRecusadaCompanion"), {QStringLiteral("id")});
}

} // namespace

ImpressaoRecusadaTable::ImpressaoRecusadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // The lambda is called on the spot because the base class needs the description
              // before this constructor's body could run.
              static const auto description = describeImpressaoRecusada();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
