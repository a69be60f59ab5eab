#pragma once

#include <memory>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class CacheDao;
class DbCacheStore;
class MultiLevelCacheStore;

/// The cache statements over the database that the database service has open; StateError
/// "DbServices não foi inicializado. Chame initialize() primeiro." when it has none.
[[nodiscard]] std::shared_ptr<CacheDao> makeCacheDao(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<DbCacheStore> makeDbCacheStore(const AppDatabaseSource &databases);
/// A new, empty memory level of its own over the table level that every store shares.
[[nodiscard]] std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(std::shared_ptr<AppDatabase> database);

} // namespace pdv
