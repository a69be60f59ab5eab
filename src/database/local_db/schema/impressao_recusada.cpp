#include "database/local_db/schema/impressao_recusada.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ImpressaoRecusadaData, ImpressaoRecusadaCompanion>> describeImpressaoRecusada() {
    sql::TableDescription<ImpressaoRecusadaData, ImpressaoRecusadaCompanion> d;
    using R = ImpressaoRecusadaData;
    using C = ImpressaoRecusadaCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("tipo"), QStringLiteral("tipo"), &R::tipo, &C::tipo);
    d.column(QStringLiteral("referencia"), QStringLiteral("referencia"), &R::referencia, &C::referencia);
    d.column(QStringLiteral("rotulo"), QStringLiteral("rotulo"), &R::rotulo, &C::rotulo);
    d.column(QStringLiteral("impressora_id"), QStringLiteral("impressoraId"), &R::impressoraId, &C::impressoraId);
    d.column(QStringLiteral("impressora_nome"), QStringLiteral("impressoraNome"), &R::impressoraNome,
             &C::impressoraNome);
    d.column(QStringLiteral("conteudo"), QStringLiteral("conteudo"), &R::conteudo, &C::conteudo);
    d.column(QStringLiteral("data_falha"), QStringLiteral("dataFalha"), &R::dataFalha, &C::dataFalha);
    d.column(QStringLiteral("resolucao"), QStringLiteral("resolucao"), &R::resolucao, &C::resolucao);
    d.column(QStringLiteral("data_resolucao"), QStringLiteral("dataResolucao"), &R::dataResolucao, &C::dataResolucao);
    d.column(QStringLiteral("resolvido_por_id"), QStringLiteral("resolvidoPorId"), &R::resolvidoPorId,
             &C::resolvidoPorId);
    d.column(QStringLiteral("resolvido_por_nome"), QStringLiteral("resolvidoPorNome"), &R::resolvidoPorNome,
             &C::resolvidoPorNome);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("impressao_recusada"), QStringLiteral("ImpressaoRecusadaData"),
                   QStringLiteral("ImpressaoRecusadaCompanion"), {QStringLiteral("id")});
}

} // namespace

ImpressaoRecusadaTable::ImpressaoRecusadaTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeImpressaoRecusada();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
