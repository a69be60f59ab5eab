#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// The terminal holds a new session token: a first access logged in and bound it, or a later login renewed it.
class LoginSucceededEvent final : public AppEvent {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("LoginSucceededEvent"); }
};

} // namespace pdv
