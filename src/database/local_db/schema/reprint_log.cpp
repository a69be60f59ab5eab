/*
 * Builds the description of the reprint_log table and the companion used to insert into it. The
 * column template from the header supplies the columns, the rowid is added here, and id is the key
 * column. Every table object shares the single description made on first construction.
 */
#include "database/local_db/schema/reprint_log.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ReprintLogData, ReprintLogCompanion>> describeReprintLogTable() {
    sql::TableDescription<ReprintLogData, ReprintLogCompanion> d;
    using C = ReprintLogCompanion;
    describeReprintLogColumns(d);
    // Only the companion carries a rowid, so it can be written but is not part of a row read back.
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("reprint_log"), QStringLiteral("ReprintLogData"),
                   QStringLiteral("ReprintLogCompanion"), {QStringLiteral("id")});
}

} // namespace

// Required values come first, then the nullable ones, which stay absent unless passed. The first
// four arguments are all QString, so a wrong order compiles unnoticed.
ReprintLogCompanion ReprintLogCompanion::insert(QString id, QString orderPrintingJobId, QString nomeResponsavel,
                                                QString impressoraNome, QDateTime dataReimpressao,
                                                sql::Value<std::optional<QString>> vendaId,
                                                sql::Value<std::optional<QString>> usuarioResponsavelId,
                                                sql::Value<std::optional<QString>> impressoraId) {
    ReprintLogCompanion c;
    c.id = std::move(id);
    c.orderPrintingJobId = std::move(orderPrintingJobId);
    c.nomeResponsavel = std::move(nomeResponsavel);
    c.impressoraNome = std::move(impressoraNome);
    c.dataReimpressao = std::move(dataReimpressao);
    c.vendaId = std::move(vendaId);
    c.usuarioResponsavelId = std::move(usuarioResponsavelId);
    c.impressoraId = std::move(impressoraId);
    return c;
}

ReprintLogTable::ReprintLogTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Built on the first construction and shared by all later tables, aliases included.
              static const auto description = describeReprintLogTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
