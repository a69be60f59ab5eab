// The job engine's own cost: 1,000 trivial jobs enqueued and run, over a file and over memory (where
// what is left is the engine and the SQL layer, not the disk's sync).
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Does nothing, so that only the engine's bookkeeping is measured.
class TrivialHandler final : public pdv::JobHandler {
public:
    QCoro::Task<> call(pdv::JobEntity) override { co_return; }
};

void BM_EnqueueAndRunJobs(benchmark::State &state) {
    const bool inMemory = state.range(0) == 1;
    constexpr int jobs = 1000;
    pdv::VirtualTime time;
    QTemporaryDir dir;
    const pdv::sql::Database::ConnectionFactory factory =
        inMemory ? pdv::sql::Database::ConnectionFactory(
                       [] { return std::shared_ptr<pdv::sql::Connection>(pdv::sql::Connection::open(":memory:")); })
                 : pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db")));
    auto db = std::make_shared<pdv::AppDatabase>(factory, time);
    auto repo = std::make_shared<pdv::JobDbRepository>(db);
    auto registry = std::make_shared<pdv::JobHandlerRegistry>();
    registry->registerJob(pdv::JobKey::print_order,
                          pdv::RegisteredJob{std::make_shared<TrivialHandler>(), {}, std::nullopt, false});
    auto engine = std::make_shared<pdv::JobEngine>(repo, registry, time, time);
    for (auto _ : state) {
        for (int i = 0; i < jobs; ++i) {
            // Every store and write is synchronous, so the enqueue and its pass are done on return.
            auto done = engine->enqueue(pdv::JobEntity::defaults(pdv::JobKey::print_order, {}, time));
            benchmark::DoNotOptimize(done.isReady());
        }
        state.PauseTiming();
        (void)db->connection().execute(QStringLiteral("DELETE FROM jobs"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_EnqueueAndRunJobs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
