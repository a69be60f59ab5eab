#pragma once

#include <QString>

#include <memory>

namespace pdv {

/// Base of every event that the app event bus carries.
class AppEvent {
public:
    AppEvent() = default;
    AppEvent(const AppEvent &) = default;
    AppEvent &operator=(const AppEvent &) = default;
    virtual ~AppEvent() = default;
    /// The name of the event's own type, such as "DatabaseReadyEvent".
    [[nodiscard]] virtual QString name() const = 0;
};

using AppEventPtr = std::shared_ptr<const AppEvent>;

} // namespace pdv
