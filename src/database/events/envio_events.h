#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// The back office answered an upload of local changes with a refusal (any status but 204): the changes
/// stay queued and are offered again later. Raised at each refusal, so the screens show its latest words.
class EnvioRecusadoEvent final : public AppEvent {
public:
    EnvioRecusadoEvent(int status, QString mensagem) : status(status), mensagem(std::move(mensagem)) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("EnvioRecusadoEvent"); }

    int status;
    /// What the back office said, as readable as its answer allows.
    QString mensagem;
};

/// An upload went through after the back office had refused one: what it refused is no longer waiting.
class EnvioRetomadoEvent final : public AppEvent {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("EnvioRetomadoEvent"); }
};

} // namespace pdv
