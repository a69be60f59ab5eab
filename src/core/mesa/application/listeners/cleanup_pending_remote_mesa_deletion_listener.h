#pragma once

#include "shared/async/subscription.h"

#include <functional>
#include <memory>

namespace pdv {

class PendingRemoteMesaDeletionStore;

/// Unmarks each closed table: once the server has dropped it, nothing is left to delete.
class CleanupPendingRemoteMesaDeletionListener {
public:
    /// Makes the store on the first event (again after a failure to make it).
    using Factory = std::function<std::shared_ptr<PendingRemoteMesaDeletionStore>()>;
    struct State;

    explicit CleanupPendingRemoteMesaDeletionListener(Factory make);

    /// Subscribes to MesaClosed on the first call; later calls do nothing. A failure is logged and the
    /// next event is handled as usual.
    void listen();

private:
    std::shared_ptr<State> m_state;
    Subscription m_subscription;
};

} // namespace pdv
