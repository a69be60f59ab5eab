#pragma once

#include <functional>

namespace pdv {

class AppRouter;
class Connectivity;

/// The guard over the table-sale screen while table sharing is on and the terminal is offline.
/// For now it only checks that what it watches exists; the session's screens bring its reactions.
class RouteBlockGuard {
public:
    /// ValidationDomainError without a stored router; the connectivity getter's StateError before boot has
    /// made the service.
    static void init(AppRouter &router, const std::function<Connectivity &()> &connectivity);
};

} // namespace pdv
