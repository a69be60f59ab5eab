#pragma once

#include "infrastructure/boot/boot_step.h"

#include <memory>
#include <vector>

namespace pdv {

using BootInitializerList = std::vector<std::unique_ptr<BootInitalizer>>;
using BootServiceList = std::vector<std::unique_ptr<BootService>>;

/// Awaits every initializer, then every service, one at a time in list order. Nothing is caught between
/// the steps: the first that throws ends start-up with its error, and no later step runs.
[[nodiscard]] QCoro::Task<> runBoot(const BootInitializerList &initializers, const BootServiceList &services);

} // namespace pdv
