#include "ui/guards/route_block_guard.h"

#include "app_kit/app_router.h"

namespace pdv {

void RouteBlockGuard::init(AppRouter &router, const std::function<Connectivity &()> &connectivity) {
    (void)router.instance();
    if (connectivity) (void)connectivity();
}

} // namespace pdv
