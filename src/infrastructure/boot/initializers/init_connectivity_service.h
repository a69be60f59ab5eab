/*
 * Declares the start-up step that makes the connectivity service through a replaceable factory.
 */
#pragma once

#include "infrastructure/boot/boot_step.h"

#include <functional>
#include <memory>

namespace pdv {

class ConnectivityService;

/// Creates, initializes and publishes the connectivity service.
class InitConnectivityService final : public BootInitalizer {
public:
    using Factory = std::function<std::shared_ptr<ConnectivityService>()>;

    // An empty factory, the default, is replaced by makeConnectivityService in the constructor, so
    // init() can call m_factory without a check.
    explicit InitConnectivityService(Factory factory = {});
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitConnectivityService"); }

private:
    Factory m_factory;
};

} // namespace pdv
