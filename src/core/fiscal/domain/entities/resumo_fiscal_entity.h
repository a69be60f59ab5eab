#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class ResumoFiscalEntityStruct;

/// The fiscal document the back office issued, or tried to issue, for a sale, as last read. A sale holds
/// it as read and never changes it. The status is the back office's text ("EMITIDA", "PENDENTE",
/// "REJEITADA", "CANCELADA", "INUTILIZADA").
struct ResumoFiscalEntity {
    QString id{};
    QString status{};
    std::optional<int> numero{};
    std::optional<QString> serie{};
    std::optional<QDateTime> dataEmissao{};
    QString tipoDoc{};
    int modelo = 0;
    std::optional<QString> documentoFiscalId{};
    std::optional<QString> chaveFiscal{};
    std::optional<QString> retornoSefaz{};
    std::optional<QString> codigoRetorno{};
    QString empresaId{};
    QString vendaId{};
    QDateTime dataCriacao{};
    QDateTime dataUltimaModificacao{};
    std::optional<QString> terminalId{};

    /// Only a note whose status is exactly "EMITIDA" was issued; any other spelling is not trusted.
    [[nodiscard]] bool isEmitida() const { return status == QLatin1String("EMITIDA"); }

    /// The sixteen values as they are, dates unconverted.
    [[nodiscard]] ResumoFiscalEntityStruct toStruct() const;
    /// Absent texts read as empty texts, numero and modelo as 0; a struct without dataCriacao or
    /// dataUltimaModificacao fails with MissingFieldError.
    [[nodiscard]] static ResumoFiscalEntity fromStruct(const ResumoFiscalEntityStruct &resumo);
};

} // namespace pdv
