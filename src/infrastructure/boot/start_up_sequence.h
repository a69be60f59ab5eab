#pragma once

#include "infrastructure/boot/boot_runner.h"

#include <QString>

#include <functional>

namespace pdv {

/// What start-up does before the first screen: configuration, persisted state, boot steps.
struct StartUpSequence {
    QString assetsDirectory;
    QString environmentName;
    /// Restores the persisted app state; may be empty.
    std::function<QCoro::Task<>()> restorePersistedState;
    const BootInitializerList &initializers;
    const BootServiceList &services;
};

/// Checks the environment asset (never fails), loads the configuration into Environment, restores the
/// persisted state, then runs the boot lists. The first failure ends start-up with its error.
[[nodiscard]] QCoro::Task<> runStartUp(const StartUpSequence &sequence);

} // namespace pdv
