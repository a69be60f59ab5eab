#pragma once

#include "shared/async/subscription.h"

#include <functional>
#include <memory>

namespace pdv {

class GetCachedMesasResumidas;

/// Removes each closed table from the cached list of open tables, whether or not a screen shows it.
class CleanupClosedMesaCacheListener {
public:
    /// Makes the cached list on the first event (again after a failure to make it).
    using Factory = std::function<std::shared_ptr<GetCachedMesasResumidas>()>;
    struct State;

    explicit CleanupClosedMesaCacheListener(Factory make);

    /// Subscribes to MesaClosed on the first call; later calls do nothing. A failure is logged and the
    /// next event is handled as usual.
    void listen();

private:
    std::shared_ptr<State> m_state;
    Subscription m_subscription;
};

} // namespace pdv
