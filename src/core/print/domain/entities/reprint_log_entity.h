#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// One reprint of an order-print event: who sent it again, to which printer, when.
struct ReprintLogEntity {
    QString id{};
    QString orderPrintingJobId{};
    std::optional<QString> vendaId{};
    QString nomeResponsavel{};
    std::optional<QString> usuarioResponsavelId{};
    QString impressoraNome{};   // as the printer was named when the reprint went out
    std::optional<QString> impressoraId{};
    QDateTime dataReimpressao{};

    friend bool operator==(const ReprintLogEntity &, const ReprintLogEntity &) = default;
};

} // namespace pdv
