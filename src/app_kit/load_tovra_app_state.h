#pragma once

#include "core/shared/cache/tovra_app_state.h"

#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;

/// Fills the terminal context from the open local database; does nothing once it is loaded. Fails with
/// the database service's StateError while the database is closed, and with whatever the loading throws.
/// The platform is asked on this machine's channels unless discoverPlataform says otherwise.
[[nodiscard]] QCoro::Task<> loadTovraAppState(const AppDatabaseSource &databases,
                                              TovraAppState::PlataformDiscovery discoverPlataform = {});

} // namespace pdv
