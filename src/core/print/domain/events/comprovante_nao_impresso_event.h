#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// A receipt the cashier asked for came out nowhere, with why: the cashier is told once.
class ComprovanteNaoImpressoEvent final : public AppEvent {
public:
    ComprovanteNaoImpressoEvent(QString vendaId, QString motivo) : vendaId(std::move(vendaId)), motivo(std::move(motivo)) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("ComprovanteNaoImpressoEvent"); }

    QString vendaId;
    /// "O comprovante não foi impresso: …", as the cashier reads it.
    QString motivo;
};

} // namespace pdv
