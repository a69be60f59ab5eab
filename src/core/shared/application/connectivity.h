#pragma once

#include "shared/async/stream.h"
#include "shared/async/value_notifier.h"

#include <qcorotask.h>

namespace pdv {

/// Whether the terminal can reach the internet: the raw state follows every report at once, the stable
/// state only after it has held (work that must not flap reads the stable one).
class Connectivity {
public:
    virtual ~Connectivity() = default;

    /// The raw state, read just before a request.
    [[nodiscard]] virtual bool isOnline() const = 0;
    /// The debounced state and its changes.
    [[nodiscard]] virtual const ValueNotifier<bool> &stableOnline() const = 0;
    [[nodiscard]] bool isStableOffline() const { return !stableOnline().value(); }
    /// The raw state each time the service notifies.
    [[nodiscard]] virtual Stream<bool> rawChanges() const = 0;
    /// Checks now and gives the answer.
    [[nodiscard]] virtual QCoro::Task<bool> forceRefresh() = 0;
};

} // namespace pdv
