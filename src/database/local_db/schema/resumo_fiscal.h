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
