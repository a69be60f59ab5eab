#pragma once

#include <memory>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class CacheDao;
class CacheStore;
class DbCacheStore;
class MemoryCacheStore;
class MultiLevelCacheStore;

/// The cache statements over the database that the database service has open; StateError
/// "DbServices não foi inicializado. Chame initialize() primeiro." when it has none.
[[nodiscard]] std::shared_ptr<CacheDao> makeCacheDao(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<DbCacheStore> makeDbCacheStore(const AppDatabaseSource &databases);

/// The memory level that the whole process shares, so that no object serves or writes back its own
/// older copy of an entry that another object has rewritten since. It is emptied when the database
/// closes, so that a logout's wiped file never serves old entries.
[[nodiscard]] std::shared_ptr<MemoryCacheStore> sharedCacheMemoryLevel();

/// The shared memory level over the table level of the database that the service has open now;
/// StateError when it has none.
[[nodiscard]] std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(const AppDatabaseSource &databases);
/// The shared memory level over the table level of whichever database the service has open at each
/// operation, for objects that outlive a logout; each operation fails with StateError while none is open.
[[nodiscard]] std::shared_ptr<CacheStore> makeFollowingCacheStore(std::shared_ptr<const AppDatabaseSource> databases);
/// A new, empty memory level of its own over the table level of that database.
[[nodiscard]] std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(std::shared_ptr<AppDatabase> database);

} // namespace pdv
