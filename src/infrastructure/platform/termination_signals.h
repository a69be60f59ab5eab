#pragma once

#include <functional>

namespace pdv {

/// Turns the first SIGTERM, SIGINT or SIGHUP into a call of onSignal on the thread of the event loop, so
/// that a terminal stopped by its system ends as it does when the operator leaves: through the event loop,
/// closing what it holds open. A second signal ends the process at once, as it would without this. Call it
/// once, on the UI thread, after the application object exists.
void handleTerminationSignals(std::function<void()> onSignal);

} // namespace pdv
