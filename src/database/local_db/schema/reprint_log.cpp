#include "database/local_db/schema/reprint_log.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ReprintLogData, ReprintLogCompanion>> describeReprintLogTable() {
    sql::TableDescription<ReprintLogData, ReprintLogCompanion> d;
    using R = ReprintLogData;
    using C = ReprintLogCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("order_printing_job_id"), QStringLiteral("orderPrintingJobId"), &R::orderPrintingJobId,
             &C::orderPrintingJobId)
        .constraint = QStringLiteral("REFERENCES order_printing_job (id)");
    d.column(QStringLiteral("venda_id"), QStringLiteral("vendaId"), &R::vendaId, &C::vendaId);
    d.column(QStringLiteral("nome_responsavel"), QStringLiteral("nomeResponsavel"), &R::nomeResponsavel,
             &C::nomeResponsavel);
    d.column(QStringLiteral("usuario_responsavel_id"), QStringLiteral("usuarioResponsavelId"), &R::usuarioResponsavelId,
             &C::usuarioResponsavelId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("data_reimpressao"), QStringLiteral("dataReimpressao"), &R::dataReimpressao,
             &C::dataReimpressao);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("reprint_log"), QStringLiteral("ReprintLogData"),
                   QStringLiteral("ReprintLogCompanion"), {QStringLiteral("id")});
}

} // namespace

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
              static const auto description = describeReprintLogTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
