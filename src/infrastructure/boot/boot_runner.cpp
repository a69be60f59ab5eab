/*
 * Runs the start-up steps in sequence; the last (BOOT) name logged shows which step was reached.
 */
#include "infrastructure/boot/boot_runner.h"

#include "shared/log/log_service.h"

namespace pdv {

// Both lists must outlive the returned task, which holds them by reference.
QCoro::Task<> runBoot(const BootInitializerList &initializers, const BootServiceList &services) {
    for (const auto &step : initializers) {
        LogService::d(QStringLiteral("(BOOT) ") + step->name());
        co_await step->init();
    }
    for (const auto &step : services) {
        LogService::d(QStringLiteral("(BOOT) ") + step->name());
        co_await step->execute();
    }
}

} // namespace pdv
