#pragma once

#include "infrastructure/boot/boot_runner.h"

#include <QString>

#include <functional>

namespace pdv {

/// What start-up does: configuration and persisted state, the first screen, then the boot steps.
struct StartUpSequence {
    QString assetsDirectory;
    QString environmentName;
    /// Restores the persisted app state; may be empty.
    std::function<QCoro::Task<>()> restorePersistedState;
    const BootInitializerList &initializers;
    const BootServiceList &services;
    /// Shows the first screen and returns once it is on the display; may be empty. The boot lists run
    /// after it: the first screen needs only the configuration and the persisted state.
    std::function<QCoro::Task<>()> showFirstScreen;
};

/// Checks the environment asset (never fails), loads the configuration into Environment, restores the
/// persisted state, shows the first screen, then runs the boot lists. The first failure ends start-up with
/// its error; a boot step that fails after the first screen is up fails it too.
[[nodiscard]] QCoro::Task<> runStartUp(const StartUpSequence &sequence);

} // namespace pdv
