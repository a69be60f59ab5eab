#include "core/pdv_application/use_cases/on_access_module_in_home_page.h"

namespace pdv {

QCoro::Task<> OnAccessModuleInHomePage::execute(Action action) const {
    // The action is kept in this frame until it completes: it may own what its task refers to.
    QCoro::Task<> running = action();
    co_await std::move(running);
}

std::shared_ptr<OnAccessModuleInHomePage> makeOnAccessModuleInHomePage() {
    return std::make_shared<OnAccessModuleInHomePage>();
}

} // namespace pdv
