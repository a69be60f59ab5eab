#pragma once

#include "infrastructure/boot/boot_runner.h"

namespace pdv {

class Clock;

/// What the boot steps are built with.
struct BootDependencies {
    const Clock &clock;
    QString supportDirectory;
};

/// The initializers in their fixed order: jobs-engine listeners, on-ready listeners, connectivity,
/// database, application listeners, acquirer bridge.
[[nodiscard]] BootInitializerList makeBootInitializers(const BootDependencies &deps);
/// The boot services in their fixed order: print-file clean-up, table-sharing socket.
[[nodiscard]] BootServiceList makeBootServices(const BootDependencies &deps);

} // namespace pdv
