#pragma once

#include "app_kit/nav/screen_services.h"
#include "core/shared/cache/tovra_app_state.h"

#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;

/// Fills the terminal context from the open local database; does nothing once it is loaded. Fails with
/// the database service's StateError while the database is closed, and with whatever the loading throws.
/// The platform is asked on this machine's channels unless discoverPlataform says otherwise.
[[nodiscard]] QCoro::Task<> loadTovraAppState(const AppDatabaseSource &databases,
                                              TovraAppState::PlataformDiscovery discoverPlataform = {});

/// The screens' reads of the context loadTovraAppState loads, for `ScreenServices::terminal`: whoever fills
/// the screens' services hands them this, so that no screen reads the context by itself.
[[nodiscard]] TerminalContextReads loadedTerminalContext();

} // namespace pdv
