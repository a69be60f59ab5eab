#pragma once

namespace pdv {

/// The connectivity service's raw online flag at this moment (not the debounced one), read before a
/// screen sends anything to the back office. StateError "ConnectivityService is not initialized" before
/// boot has published the service.
[[nodiscard]] bool checkInternet();

} // namespace pdv
