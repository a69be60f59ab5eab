#pragma once

#include "infrastructure/boot/boot_runner.h"

#include <memory>

namespace pdv {

class Clock;
class DbServices;
class PaymentScreenNavigator;

/// What the boot steps are built with.
struct BootDependencies {
    const Clock &clock;
    QString supportDirectory;
    /// The process's database service: opened by the boot, read by the job engine.
    std::shared_ptr<DbServices> dbServices;
    /// Where the card-payment loop leads the screen; none leaves the payment screen's navigation unsubscribed.
    std::shared_ptr<PaymentScreenNavigator> paymentScreens;
};

/// The initializers in their fixed order: jobs-engine listeners, on-ready listeners, connectivity,
/// database, application listeners, acquirer bridge.
[[nodiscard]] BootInitializerList makeBootInitializers(const BootDependencies &deps);
/// The boot services in their fixed order: print-file clean-up, table-sharing socket.
[[nodiscard]] BootServiceList makeBootServices(const BootDependencies &deps);

} // namespace pdv
