#include "database/local_db/schema/resumo_fiscal.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ResumoFiscalData, sql::NoCompanion>> describeResumoFiscalTable() {
    sql::TableDescription<ResumoFiscalData, sql::NoCompanion> d;
    using R = ResumoFiscalData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("status"), QStringLiteral("status"), &R::status);
    d.column(QStringLiteral("numero"), QStringLiteral("numero"), &R::numero);
    d.column(QStringLiteral("serie"), QStringLiteral("serie"), &R::serie);
    d.column(QStringLiteral("data_emissao"), QStringLiteral("dataEmissao"), &R::dataEmissao);
    d.column(QStringLiteral("tipo_doc"), QStringLiteral("tipoDoc"), &R::tipoDoc);
    d.column(QStringLiteral("modelo"), QStringLiteral("modelo"), &R::modelo);
    d.column(QStringLiteral("documento_fiscal_id"), QStringLiteral("documentoFiscalId"), &R::documentoFiscalId);
    d.column(QStringLiteral("chave_fiscal"), QStringLiteral("chaveFiscal"), &R::chaveFiscal);
    d.column(QStringLiteral("retorno_sefaz"), QStringLiteral("retornoSefaz"), &R::retornoSefaz);
    d.column(QStringLiteral("codigo_retorno"), QStringLiteral("codigoRetorno"), &R::codigoRetorno);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("venda_gestor_id"), QStringLiteral("vendaGestorId"), &R::vendaGestorId);
    d.column(QStringLiteral("venda_pos_id"), QStringLiteral("vendaPosId"), &R::vendaPosId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_ultima_modificacao"), QStringLiteral("dataUltimaModificacao"),
             &R::dataUltimaModificacao);
    d.column(QStringLiteral("ocorrido_em"), QStringLiteral("ocorridoEm"), &R::ocorridoEm);
    d.column(QStringLiteral("terminal_id"), QStringLiteral("terminalId"), &R::terminalId);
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
    ResumoFiscalTable(nullptr).toJson(*this, out);
    return out;
}

} // namespace pdv
