#pragma once

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class CacheStore;
class Clock;

/// Purges the expired query-cache entries each time the local database becomes ready.
class InfraServicesOnDbReady {
public:
    using StoreFactory = std::function<std::shared_ptr<CacheStore>(std::shared_ptr<AppDatabase>)>;

    /// The default factory makes a multi-level store over the given database.
    InfraServicesOnDbReady(std::shared_ptr<AppDatabaseSource> databases, const Clock &clock,
                           StoreFactory makeStore = {});

    /// Subscribes listener to DatabaseReadyEvent once for the whole process; later calls do nothing.
    static void listen(std::shared_ptr<InfraServicesOnDbReady> listener);

    /// Purges over the database open now. Every failure is logged, none is passed on.
    [[nodiscard]] QCoro::Task<> handle();

    static inline const QString tag = QStringLiteral("(InfraServicesOnDbReady)");

private:
    [[nodiscard]] QCoro::Task<> tryRemoveCache();

    std::shared_ptr<AppDatabaseSource> m_databases;
    const Clock &m_clock;
    StoreFactory m_makeStore;
    // The store is kept while the database stays the same, and made again over each reopened one: a
    // store over the database closed at logout would refuse every purge.
    std::shared_ptr<AppDatabase> m_storeDatabase;
    std::shared_ptr<CacheStore> m_store;
};

} // namespace pdv
