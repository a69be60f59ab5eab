#pragma once

#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "shared/async/subscription.h"

#include <functional>
#include <vector>

namespace pdv {

/// Applies the table events of the app event bus to the list that one open-tables screen shows. Each
/// screen has its own; it listens between listen() and dispose() (or its destruction).
class MesasSocketListener {
public:
    using Getter = std::function<std::vector<MesaResumidaResponse>()>;
    /// The new list, and whether the screen should write it through the cached list (false when the
    /// cache's own listener takes care of it).
    using Setter = std::function<void(std::vector<MesaResumidaResponse> mesas, bool shouldSyncCache)>;

    /// Drops any subscriptions it holds, then subscribes to MesaLocked, MesaUnlocked, MesaCreated and
    /// MesaClosed. Each event reads the list from getter and hands a changed copy to setter; an event for a
    /// table that is not listed changes nothing. A failing setter is not caught here.
    void listen(Getter getter, Setter setter);
    /// Cancels the subscriptions one after the other, then forgets them.
    void dispose();

private:
    std::vector<Subscription> m_subscriptions;
};

} // namespace pdv
