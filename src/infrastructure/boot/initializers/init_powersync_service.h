/*
 * Declares the boot step that opens the local database; it belongs after the steps that subscribe
 * to the ready event.
 */
#pragma once

#include "infrastructure/boot/boot_step.h"

#include <memory>

namespace pdv {

class DbServices;

/// Opens the local database, which emits DatabaseReadyEvent.
class InitPowersyncService final : public BootInitalizer {
public:
    // dbServices must not be null, since init() dereferences it.
    explicit InitPowersyncService(std::shared_ptr<DbServices> dbServices);
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitPowersyncService"); }

private:
    std::shared_ptr<DbServices> m_dbServices;
};

} // namespace pdv
