#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// A printer that has order prints waiting after a failure printed again: the terminal offers to print
/// what failed on it.
class ImpressoraRespondeuEvent final : public AppEvent {
public:
    ImpressoraRespondeuEvent(QString impressoraId, QString impressoraNome)
        : impressoraId(std::move(impressoraId)), impressoraNome(std::move(impressoraNome)) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("ImpressoraRespondeuEvent"); }

    QString impressoraId;
    QString impressoraNome;
};

} // namespace pdv
