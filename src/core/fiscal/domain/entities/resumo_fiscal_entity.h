#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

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
};

} // namespace pdv
