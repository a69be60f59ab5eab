#pragma once

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

/// Runs the action of a module tile of the home page.
class OnAccessModuleInHomePage {
public:
    using Action = std::function<QCoro::Task<>()>;

    /// Completes once the action has; the action's failure reaches the caller.
    [[nodiscard]] QCoro::Task<> execute(Action action) const;
};

[[nodiscard]] std::shared_ptr<OnAccessModuleInHomePage> makeOnAccessModuleInHomePage();

} // namespace pdv
