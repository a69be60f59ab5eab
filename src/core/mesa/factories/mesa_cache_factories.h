#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class GetCachedMesasResumidas;
class GetCachedVendaMesa;
class PendingRemoteMesaDeletionStore;

// Each object works over the process's shared cache store of the open database and names the company of
// the loaded terminal context (TovraAppState) at each operation. Each factory fails with StateError while
// no database is open.

[[nodiscard]] std::shared_ptr<GetCachedMesasResumidas> makeCachedMesasResumidas(
    std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock);
[[nodiscard]] std::shared_ptr<GetCachedVendaMesa> makeCachedVendaMesa(std::shared_ptr<const AppDatabaseSource> databases,
                                                                      const Clock &clock);
[[nodiscard]] std::shared_ptr<PendingRemoteMesaDeletionStore> makePendingRemoteMesaDeletionStore(
    std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock);

} // namespace pdv
