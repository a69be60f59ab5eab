#pragma once

#include "shared/events/app_event.h"

namespace pdv {

/// The local database has been opened.
class DatabaseReadyEvent final : public AppEvent {
public:
    [[nodiscard]] QString name() const override;
};

/// The local database has been closed.
class DatabaseClosedEvent final : public AppEvent {
public:
    [[nodiscard]] QString name() const override;
};

} // namespace pdv
