/*
 * Describes falha_impressao once, from the column list in its header plus the rowid, and
 * constructs table objects over that shared description under an optional alias.
 */
#include "database/local_db/schema/falha_impressao.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<FalhaImpressaoData, FalhaImpressaoCompanion>> describeFalhaImpressao() {
    sql::TableDescription<FalhaImpressaoData, FalhaImpressaoCompanion> d;
    using C = FalhaImpressaoCompanion;
    describeFalhaImpressaoColumns(d);
    // FalhaImpressaoData has no rowid member, so the column list cannot supply it; only the
    // companion can carry one.
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("falha_impressao"), QStringLiteral("FalhaImpressaoData"),
                   QStringLiteral("FalhaImpressaoCompanion"), {QStringLiteral("id")});
}

} // namespace

FalhaImpressaoTable::FalhaImpressaoTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeFalhaImpressao();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
