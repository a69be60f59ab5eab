#pragma once

// The screens' composition root: the one place that knows every page and builds its model. It lives with the
// app because it reaches every screen; the router and its routes' shape stay in app_kit/nav, below the pages.

#include "app_kit/nav/ff_route.h"
#include "app_kit/nav/stack_router.h"

#include <memory>
#include <vector>

class QObject;

namespace pdv {

struct ScreenServices;

/// The app's routes, in the order in which the first matching path wins.
[[nodiscard]] std::vector<FFRoute> createRoutes();

/// The router of the app on its route table (createRouter over createRoutes()).
[[nodiscard]] std::unique_ptr<StackRouter> createRouter(const ScreenServices *screens = nullptr,
                                                        QObject *parent = nullptr);

} // namespace pdv
