#pragma once

#include <functional>

namespace pdv {

class AppRouter;
class Connectivity;
class GlobalOverlayService;

/// Covers the table-sale screen with the offline notice while table sharing is on and the terminal is
/// stably offline: with sharing on that screen lives on the sharing server. Started once, right after the
/// router; it lives as long as the app's router holder and decides again at every route change and every
/// change of the stable connectivity state, never at start.
class RouteBlockGuard {
public:
    /// ValidationDomainError without a stored router; the connectivity getter's StateError ("ConnectivityService
    /// is not initialized") before boot has made the service. The services must outlive `router`.
    static void init(AppRouter &router, const std::function<Connectivity &()> &connectivity,
                     GlobalOverlayService &overlay);
};

} // namespace pdv
