/*
 * Builds the cached table readers and the store of pending remote deletions, each over a cache
 * store obtained from the same helper. The helper checks that a database is open before anything
 * is built, then passes the source on.
 */
#include "core/mesa/factories/mesa_cache_factories.h"

#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/make_cache_store.h"
#include "core/shared/cache/tovra_app_state.h"

namespace pdv {

namespace {

std::shared_ptr<CacheStore> cacheStoreOf(std::shared_ptr<const AppDatabaseSource> databases) {
    (void)databases->appDb(); // refuses at once while no database is open
    // The store receives the source rather than the handle just checked, and shares its ownership.
    return makeFollowingCacheStore(std::move(databases));
}

} // namespace

std::shared_ptr<GetCachedMesasResumidas> makeCachedMesasResumidas(std::shared_ptr<const AppDatabaseSource> databases,
                                                                  const Clock &clock) {
    // The address of empresaId is passed, not its result, so a change of company needs no new
    // object.
    return std::make_shared<GetCachedMesasResumidas>(cacheStoreOf(std::move(databases)), clock,
                                                     &TovraAppState::empresaId);
}

std::shared_ptr<GetCachedVendaMesa> makeCachedVendaMesa(std::shared_ptr<const AppDatabaseSource> databases,
                                                        const Clock &clock) {
    return std::make_shared<GetCachedVendaMesa>(cacheStoreOf(std::move(databases)), clock, &TovraAppState::empresaId);
}

std::shared_ptr<PendingRemoteMesaDeletionStore> makePendingRemoteMesaDeletionStore(
    std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock) {
    // Unlike the two readers, this store is also given the terminal, again as a function to be
    // called later.
    return std::make_shared<PendingRemoteMesaDeletionStore>(cacheStoreOf(std::move(databases)), clock,
                                                            &TovraAppState::empresaId, &TovraAppState::terminalId);
}

} // namespace pdv
