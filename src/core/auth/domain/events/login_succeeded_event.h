#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// A first access logged in and bound this terminal.
class LoginSucceededEvent final : public AppEvent {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("LoginSucceededEvent"); }
};

} // namespace pdv
