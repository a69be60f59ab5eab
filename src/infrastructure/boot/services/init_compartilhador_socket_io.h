#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Registers the table-sharing socket under the key "compartilhador" and connects it.
class InitCompartilhadorSocketIo final : public BootService {
public:
    [[nodiscard]] QCoro::Task<> execute() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitCompartilhadorSocketIo"); }
};

} // namespace pdv
