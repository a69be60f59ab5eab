/*
 * Drives the job engine through the database's life by emitting ready and closed events on the
 * application bus. The engine is started and stopped when drainEvents lets the emitted events be
 * handled, so the checks come after a drain. The source decides whether a ready event finds a
 * database, and the initializer and the registered engine show the outcome. Because the
 * subscriptions last as long as the process, the objects they use are kept in a static world.
 */
#include "infrastructure/boot/initializers/init_jobs_engine_listenner.h"

#include "core/job/application/job_engine.h"
#include "core/job/engine_initializer.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/tovra_app_services.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// A database service whose database the test opens and takes away.
class SwitchableDatabaseSource final : public AppDatabaseSource {
public:
    std::shared_ptr<AppDatabase> db;
    [[nodiscard]] bool isInitialized() const override { return db != nullptr; }
    [[nodiscard]] std::shared_ptr<AppDatabase> appDb() const override {
        if (!db) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        return db;
    }
};

// The step's subscriptions last as long as the process, so what they hold lives as long too.
struct ProcessWorld {
    QTemporaryDir dir;
    // Declared before the initializer, which is built from this clock and whose handler factory
    // uses it again later.
    VirtualTime time;
    std::shared_ptr<SwitchableDatabaseSource> source = std::make_shared<SwitchableDatabaseSource>();
    std::shared_ptr<EngineInitializer> initializer = std::make_shared<EngineInitializer>(
        time, time, source,
        [this](std::shared_ptr<JobRepository> r) { return EngineInitializer::defaultHandlers(std::move(r), time); });
};

ProcessWorld &world() {
    static ProcessWorld w;
    return w;
}

qint64 jobRows(AppDatabase &db) {
    return test::runTask(db.select(QStringLiteral("SELECT count(*) FROM jobs"))).at(0).at(0).toInt();
}

TEST(InitJobsEngineListenner, startsTheEngineWithEachOpenedDatabaseAndStopsItWhenItCloses) {
    ProcessWorld &w = world();
    InitJobsEngineListenner step(w.initializer);
    test::runTask(step.init());
    test::runTask(step.init()); // a second subscription would start a second engine

    // No database yet: the ready listener refuses, and no engine is made.
    AppEventBus::emit(DatabaseReadyEvent());
    test::drainEvents();
    EXPECT_FALSE(w.initializer->started());
    EXPECT_THROW((void)TovraAppServices::jobEngine(), StateError);

    w.source->db = std::make_shared<AppDatabase>(
        sql::Database::fileFactory(w.dir.filePath(QStringLiteral("app.db"))), w.time);
    AppEventBus::emit(DatabaseReadyEvent());
    test::drainEvents();
    EXPECT_TRUE(w.initializer->started());
    // The first start leaves four job rows; the same count after the second start shows that
    // reopening the database adds no duplicates.
    EXPECT_EQ(jobRows(*w.source->db), 4);
    const JobEngine *first = &TovraAppServices::jobEngine();

    AppEventBus::emit(DatabaseClosedEvent());
    test::drainEvents();
    EXPECT_FALSE(w.initializer->started());
    // The old engine is read through a plain pointer, so closing the database may stop it but must
    // not destroy it yet.
    EXPECT_TRUE(first->stopped());
    EXPECT_EQ(w.time.pendingTimers(), 0u);

    AppEventBus::emit(DatabaseReadyEvent());
    test::drainEvents();
    EXPECT_TRUE(w.initializer->started());
    EXPECT_NE(&TovraAppServices::jobEngine(), first);
    EXPECT_EQ(jobRows(*w.source->db), 4);

    AppEventBus::emit(DatabaseClosedEvent());
    test::drainEvents();
    // Unregisters the engine, so that none is left in the process-wide registry for other tests.
    TovraAppServices::setJobEngine(nullptr);
}

} // namespace
} // namespace pdv
