#include "core/shared/cache/make_cache_store.h"

#include "core/shared/application/app_database_source.h"
#include "database/local_db/cache_dao.h"

namespace pdv {

std::shared_ptr<CacheDao> makeCacheDao(const AppDatabaseSource &databases) {
    return std::make_shared<CacheDao>(databases.appDb());
}

std::shared_ptr<DbCacheStore> makeDbCacheStore(const AppDatabaseSource &databases) {
    return std::make_shared<DbCacheStore>(makeCacheDao(databases));
}

std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(const AppDatabaseSource &databases) {
    return std::make_shared<MultiLevelCacheStore>(std::make_shared<MemoryCacheStore>(), makeDbCacheStore(databases));
}

std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(std::shared_ptr<AppDatabase> database) {
    return std::make_shared<MultiLevelCacheStore>(
        std::make_shared<MemoryCacheStore>(),
        std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(std::move(database))));
}

} // namespace pdv
