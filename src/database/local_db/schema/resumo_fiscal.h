#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One fiscal document the back office issued, or tried to issue, for a sale; its dates are texts.
struct ResumoFiscalData {
    QString id;
    QString status;
    std::optional<qint64> numero;
    std::optional<QString> serie;
    std::optional<QString> dataEmissao;
    QString tipoDoc;
    qint64 modelo = 0;
    std::optional<QString> documentoFiscalId;
    std::optional<QString> chaveFiscal;
    std::optional<QString> retornoSefaz;
    std::optional<QString> codigoRetorno;
    QString empresaId;
    std::optional<QString> vendaGestorId;
    std::optional<QString> vendaPosId;
    QString dataCriacao;
    QString dataUltimaModificacao;
    std::optional<QString> ocorridoEm;
    std::optional<QString> terminalId;

    /// Every column under its field name, in column order, null for nothing.
    [[nodiscard]] Json toJson() const;
    bool operator==(const ResumoFiscalData &) const = default;
};

/// The columns of resumo_fiscal, in column order: a column is its member above and its line here.
template <class Description>
void describeResumoFiscalColumns(Description &d) {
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
}

/// The synced fiscal summaries of sales; only the back office writes them, through sync.
class ResumoFiscalTable : public sql::Table<ResumoFiscalData, sql::NoCompanion> {
public:
    explicit ResumoFiscalTable(sql::Database *database, QString alias = {});
    [[nodiscard]] ResumoFiscalTable createAlias(QString alias) const {
        return ResumoFiscalTable(database(), std::move(alias));
    }
    /// Tests the value of every column the row gives; a read-only table reports nothing missing.
    [[nodiscard]] std::vector<sql::IntegrityIssue> validateIntegrity(const ResumoFiscalData &row) const {
        return info().validate(insertable(row), false);
    }
};

} // namespace pdv
