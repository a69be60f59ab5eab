// The local database's hot paths: many job rows written in one transaction and read back, and a watch
// re-run after a one-row change beside a large table.
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_size.h"

namespace {

// The connection is requested here so that this first call falls outside the timed loops. Callers
// declare the clock and the folder before the database, so both are destroyed after it.
std::unique_ptr<pdv::AppDatabase> openIn(const QTemporaryDir &dir, const pdv::Clock &clock) {
    auto db = std::make_unique<pdv::AppDatabase>(
        pdv::sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    (void)db->connection();
    return db;
}

// Times one transaction of inserts plus a read of the whole table; the clean-up between rounds is
// not timed.
void BM_InsertAndReadJobs(benchmark::State &state) {
    const int rows = bench::sized(static_cast<int>(state.range(0)));
    pdv::SystemClock clock;
    QTemporaryDir dir;
    auto db = openIn(dir, clock);
    auto &c = db->connection();
    const QDateTime at = QDateTime::currentDateTime();
    const pdv::sql::JsonMap payload;
    for (auto _ : state) {
        c.transaction([&] {
            for (int i = 0; i < rows; ++i) {
                db->jobs().insert(c, pdv::JobsCompanion::insert(QString::number(i), QStringLiteral("print_order"),
                                                                payload, at, QStringLiteral("pending"), 2));
            }
        });
        const auto read = db->jobs().select(c);
        benchmark::DoNotOptimize(read.size());
        state.PauseTiming();
        // Each round inserts the same ids from 0 up, so the table must be emptied first, or the
        // rows would meet those of the round before.
        c.execute(QStringLiteral("DELETE FROM jobs"));
        // Handles events already posted while the timer is paused, so they do not weigh on the
        // next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_InsertAndReadJobs)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A watch on a small table beside a 100,000-row table: one-row changes to each. Only the first
// should re-run the watch.
void BM_WatchAfterOneRowChange(benchmark::State &state) {
    const bool touchWatched = state.range(0) == 1;
    pdv::SystemClock clock;
    QTemporaryDir dir;
    auto db = openIn(dir, clock);
    auto &c = db->connection();
    c.transaction([&] {
        // A smoke run still writes 2,000 rows, so the key 42 updated below exists in both sizes.
        for (int i = 0; i < bench::sized(100'000); ++i) {
            c.execute(QStringLiteral("INSERT INTO cache_entries (key, json_value, updated_at_ms, soft_ttl_ms, "
                                     "hard_ttl_ms) VALUES (?, '{}', 0, 0, 0)"),
                      {QString::number(i)});
        }
    });
    // Events left by the seeding are handled before the watch exists, so they are not counted as
    // its re-runs.
    QCoreApplication::processEvents();
    int reruns = 0;
    auto stream = db->watch<qint64>({QStringLiteral("cache_entries")}, [](pdv::sql::Connection &conn) {
        // A count returns one row even over an empty table, so the result can be read without a
        // check. It starts at 0, as every seeded row has updated_at_ms 0, and becomes 1 after the
        // first update of key 42.
        return conn.selectFirst(QStringLiteral("SELECT count(*) FROM cache_entries WHERE updated_at_ms > 0"))
            ->at(0)
            .toInt();
    });
    // The counter is not reset before the loop, so a delivery made on subscribing is counted too.
    pdv::Subscription subscription = stream.listen([&](const qint64 &) { ++reruns; });
    QCoreApplication::processEvents();
    qint64 n = 0;
    for (auto _ : state) {
        if (touchWatched) {
            c.execute(QStringLiteral("UPDATE cache_entries SET updated_at_ms = ? WHERE key = '42'"), {++n});
        } else {
            // This matches no row, as nothing here inserts jobs; the replace below is what writes
            // a row, and its fixed id keeps that table at one.
            c.execute(QStringLiteral("UPDATE jobs SET attempts = ? WHERE id = 'none'"), {++n});
            c.execute(QStringLiteral("INSERT OR REPLACE INTO request_attempts (id, origin, status, attempted_at) "
                                     "VALUES (1, 'login', 'success', ?)"),
                      {n});
        }
        // Kept inside the timed part so that work the change posts to the event loop is measured
        // with it.
        QCoreApplication::processEvents();
    }
    // A total over the whole loop, not a figure per iteration.
    state.counters["reruns"] = reruns;
}
BENCHMARK(BM_WatchAfterOneRowChange)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
