#include "database/local_db/schema/falha_impressao.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<FalhaImpressaoData, FalhaImpressaoCompanion>> describeFalhaImpressao() {
    sql::TableDescription<FalhaImpressaoData, FalhaImpressaoCompanion> d;
    using R = FalhaImpressaoData;
    using C = FalhaImpressaoCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("order_printing_job_id"), QStringLiteral("orderPrintingJobId"), &R::orderPrintingJobId,
             &C::orderPrintingJobId)
        .constraint = QStringLiteral("REFERENCES order_printing_job (id)");
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("data_falha"), QStringLiteral("dataFalha"), &R::dataFalha, &C::dataFalha);
    d.column(QStringLiteral("resolucao"), QStringLiteral("resolucao"), &R::resolucao, &C::resolucao);
    d.column(QStringLiteral("data_resolucao"), QStringLiteral("dataResolucao"), &R::dataResolucao, &C::dataResolucao);
    d.column(QStringLiteral("resolvido_por_id"), QStringLiteral("resolvidoPorId"), &R::resolvidoPorId,
             &C::resolvidoPorId);
    d.column(QStringLiteral("resolvido_por_nome"), QStringLiteral("resolvidoPorNome"), &R::resolvidoPorNome,
             &C::resolvidoPorNome);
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
