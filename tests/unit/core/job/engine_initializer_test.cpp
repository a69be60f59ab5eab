#include "job_test_support.h"

#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/job/engine_initializer.h"
#include "core/job/handlers/cleanup_jobs_handler.h"

namespace pdv {
namespace {

using namespace test;

// Counts starts and stops, to show that each start of the engine keeps exactly one reactor.
class CountingReactor final : public JobDependencyReactor {
public:
    explicit CountingReactor(int &running) : m_running(running) {}
    void start() override { ++m_running; }
    void stop() override { --m_running; }

private:
    int &m_running;
};

// The start-up over a real table, with scripted handlers in place of the other modules' work.
class EngineInitializerTest : public JobDbFixture {
protected:
    EngineInitializerTest()
        : handler(std::make_shared<ScriptedHandler>(time)),
          initializer(time, time, std::make_shared<FixedDatabaseSource>(db),
                      [this](std::shared_ptr<JobRepository> repository) { return table(std::move(repository)); },
                      [this](std::shared_ptr<JobEngine>, std::shared_ptr<JobRepository>) {
                          return std::make_shared<CountingReactor>(reactors);
                      }) {}

    std::vector<ToRegisterJob> table(std::shared_ptr<JobRepository> repository) {
        std::vector<ToRegisterJob> rows = EngineInitializer::defaultHandlers(repository, time);
        for (ToRegisterJob &row : rows) {
            if (row.key != JobKey::clean_up_jobs) row.handler = handler;
        }
        return rows;
    }
    void start() {
        runTask(initializer.init(db));
        drainEvents();
    }

    std::shared_ptr<ScriptedHandler> handler;
    int reactors = 0;
    EngineInitializer initializer;
};

TEST_F(EngineInitializerTest, theFirstStartMakesTheFourRecurringJobsAndRunsThem) {
    start();
    EXPECT_TRUE(initializer.started());
    EXPECT_NO_THROW((void)TovraAppServices::jobEngine());
    EXPECT_EQ(count(), 4);
    const std::vector<std::pair<const char *, int>> recurring{
        {"clean_up_jobs", 24 * 3600}, {"cleanup_printing_jobs", 3600}, {"terminal_checkin", 3600},
        {"terminal_login", 3 * 3600}};
    for (const auto &[id, interval] : recurring) {
        const StoredJob s = *stored(QString::fromLatin1(id));
        EXPECT_EQ(s.priority, 1) << id;
        EXPECT_EQ(s.status, QStringLiteral("pending")) << id;
        EXPECT_EQ(s.scheduledAt, at(interval)) << id;
    }
    EXPECT_EQ(handler->calls.size(), 3u);
}

TEST_F(EngineInitializerTest, aRecurringRowAlreadyStoredIsKeptAsItIs) {
    JobEntity checkin = job(QStringLiteral("terminal_checkin"), JobKey::terminal_checkin, at(40 * 60));
    add(checkin);
    start();
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->scheduledAt, at(40 * 60));
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->priority, 2);
}

// A job stored as running when the engine starts was cut short by a process that is gone, however
// recently it was taken: it runs again, and the cut run counts as an attempt.
TEST_F(EngineInitializerTest, startTakesUpJobsLeftRunningByAGoneProcessCountingTheCutRun) {
    for (const auto &[id, minutesAgo] : {std::pair{"velho", 31}, std::pair{"recente", 1}}) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(-3600)));
        time.setNow(at(-60 * minutesAgo));
        ASSERT_TRUE(runTask(repo->tryMarkRunning(QString::fromLatin1(id))));
    }
    time.setNow(at(0));
    start();
    EXPECT_EQ(stored(QStringLiteral("velho"))->status, QStringLiteral("completed"));
    EXPECT_EQ(stored(QStringLiteral("recente"))->status, QStringLiteral("completed"));
    EXPECT_EQ(stored(QStringLiteral("recente"))->attempts, 1);
    EXPECT_EQ(std::count(handler->attemptsSeen.begin(), handler->attemptsSeen.end(), 1), 2)
        << "each taken-up job ran once, with its cut run counted";
}

// Kitchen events as a killed process can leave them: stored with lines never sent and no job, stored with
// their job waiting, and already printed. Only the first gets a job, of the high priority that runs it
// before the recurring jobs the start itself queues.
TEST_F(EngineInitializerTest, startGivesAJobToEveryUnsentKitchenEventWithoutOne) {
    struct Evento {
        const char *id;
        const char *impressora;   // null: never dispatched
        bool comTarefa;
    };
    for (const Evento &e : {Evento{"ev-orfao", nullptr, false}, Evento{"ev-na-fila", nullptr, true},
                            Evento{"ev-impresso", "p1", false}}) {
        exec(QStringLiteral("INSERT INTO order_printing_job (id, venda_id, codigo_venda, tipo_venda, "
                            "nome_usuario_responsavel, data_impressao) VALUES (?, 'v1', 'MESA0001', 'mesa', 'Ana', 0)"),
             {QString::fromLatin1(e.id)});
        exec(QStringLiteral("INSERT INTO produto_printing (id, produto_lancado_id, produto_id, nome, quantidade, "
                            "order_printing_job_id, impressora_id) VALUES (?, 'pl-1', 'prod-1', 'Suco', 1, ?, ?)"),
             {QString::fromLatin1(e.id) + QStringLiteral("_pl-1"), QString::fromLatin1(e.id),
              e.impressora ? sql::SqlValue(QString::fromLatin1(e.impressora)) : sql::SqlValue()});
        if (e.comTarefa) {
            Json payload = Json::object();
            payload["vendaId"] = "v1";
            payload["printingJobId"] = e.id;
            JobEntity j = job(QStringLiteral("job-") + QString::fromLatin1(e.id), JobKey::print_order, at(3600));
            j.payload = sql::JsonMap(payload);
            add(j);
        }
    }
    start();

    const auto rows = runTask(db->select(QStringLiteral(
        "SELECT json_extract(payload, '$.printingJobId'), json_extract(payload, '$.orderData.id'), priority FROM jobs "
        "WHERE \"key\" = 'print_order' ORDER BY rowid")));
    QStringList eventos;
    for (const auto &row : rows) eventos << row.at(0).toText();
    EXPECT_EQ(eventos, (QStringList{"ev-na-fila", "ev-orfao"}));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1].at(1).toText(), QStringLiteral("ev-orfao")) << "the job carries the event it prints";
    EXPECT_EQ(rows[1].at(2).toInt(), jobPriorityWeight(JobPriority::high));
    const auto orfao = runTask(db->select(QStringLiteral(
        "SELECT status FROM jobs WHERE json_extract(payload, '$.printingJobId') = 'ev-orfao'")));
    ASSERT_EQ(orfao.size(), 1U);
    EXPECT_EQ(orfao[0].at(0).toText(), QStringLiteral("completed"));
}

TEST_F(EngineInitializerTest, closingAndReopeningLeavesOneTimerOneListenerAndOneReactor) {
    start();
    const JobEngine *first = &TovraAppServices::jobEngine();
    initializer.shutdown();
    EXPECT_FALSE(initializer.started());
    EXPECT_EQ(reactors, 0);
    EXPECT_EQ(time.pendingTimers(), 0u);
    start();
    EXPECT_NE(&TovraAppServices::jobEngine(), first);
    EXPECT_EQ(reactors, 1);
    // The fallback timer and the engine's timer to the next recurring run.
    EXPECT_EQ(time.pendingTimers(), 2u);

    // A job stored behind the engine's back is taken by the 60 s fallback tick.
    add(job(QStringLiteral("direto"), JobKey::print_order, at(30)));
    handler->calls.clear();
    time.advance(59s);
    drainEvents();
    EXPECT_TRUE(handler->calls.empty());
    time.advance(1s);
    drainEvents();
    EXPECT_EQ(handler->calls, (std::vector<QDateTime>{at(60)}));

    // One connectivity listener: one wake-up per return of the network.
    add(job(QStringLiteral("rede"), JobKey::delete_remote_mesa, at(0)));
    runTask(repo->markWaitingNetwork(QStringLiteral("rede")));
    handler->calls.clear();
    connectivity->stable.setValue(false);
    connectivity->stable.setValue(true);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("rede"))->status, QStringLiteral("completed"));
}

TEST_F(EngineInitializerTest, whileOfflineTheNetworkJobsParkAndRunWhenTheStableStateTurnsOnline) {
    connectivity->stable.setValue(false);
    start();
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(stored(QStringLiteral("terminal_login"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(handler->calls.size(), 1u); // only cleanup_printing_jobs ran
    connectivity->stable.setValue(true);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 3u);
    EXPECT_EQ(stored(QStringLiteral("terminal_login"))->scheduledAt, at(3 * 3600));
}

TEST_F(EngineInitializerTest, afterShutdownNothingOfTheOldEngineRuns) {
    start();
    initializer.shutdown();
    handler->calls.clear();
    connectivity->stable.setValue(false);
    connectivity->stable.setValue(true);
    time.advance(std::chrono::hours(4));
    drainEvents();
    EXPECT_TRUE(handler->calls.empty());
}

TEST_F(EngineInitializerTest, noDatabaseServiceMeansNoEngine) {
    EngineInitializer orphan(time, time, std::make_shared<FixedDatabaseSource>(nullptr),
                             [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); });
    const LogCapture log;
    runTask(orphan.init(db));
    EXPECT_FALSE(orphan.started());
    EXPECT_EQ(count(), 0);
    EXPECT_THROW((void)TovraAppServices::jobEngine(), StateError);
}

TEST_F(EngineInitializerTest, theCleanUpDeletesFinishedRowsOlderThanADay) {
    const auto finished = [&](const char *id, const char *status, QDateTime when) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(-3 * 86400)));
        exec(QStringLiteral("UPDATE jobs SET status = ?, finished_at = ? WHERE id = ?"),
             {QString::fromLatin1(status), when.toSecsSinceEpoch(), QString::fromLatin1(id)});
    };
    finished("ontem-1159", "completed", at(-86400 - 60));
    finished("ontem-1201", "completed", at(-86400 + 60));
    finished("expirado", "expired", at(-2 * 86400));
    finished("falho-recente", "failed", at(-3600));
    CleanupJobsHandler cleanup(repo, time);
    runTask(cleanup.call(JobEntity{}));
    EXPECT_FALSE(stored(QStringLiteral("ontem-1159")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("ontem-1201")).has_value());
    EXPECT_FALSE(stored(QStringLiteral("expirado")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("falho-recente")).has_value());
}

// Gives the synced sale ids the test pushes.
class FakeSyncedVendas final : public SyncedVendaIdsSource {
public:
    StreamController<QSet<QString>> synced{Delivery::Sync};
    std::vector<QSet<QString>> watched;
    Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) override {
        watched.push_back(ids);
        return synced.stream();
    }
};

TEST_F(EngineInitializerTest, theReactorWakesAnEmissionOneHundredMillisecondsAfterItsSaleIsSynced) {
    auto vendas = std::make_shared<FakeSyncedVendas>();
    EngineInitializer withReactor(
        time, time, std::make_shared<FixedDatabaseSource>(db),
        [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); },
        [this, vendas](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository) {
            return std::make_shared<EmitirNotaDependencyReactor>(engine, repository, vendas, time, time);
        });
    handler->ready = false;
    runTask(withReactor.init(db));
    runTask(TovraAppServices::jobEngine().enqueue(
        job(QStringLiteral("nota"), JobKey::emitir_nota_from_venda, at(0), JobPriority::normal, QStringLiteral("v1"))));
    drainEvents();
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("waiting_dependency"));
    ASSERT_FALSE(vendas->watched.empty());
    EXPECT_EQ(vendas->watched.back(), QSet<QString>({QStringLiteral("v1")}));

    handler->ready = true;
    handler->calls.clear();
    vendas->synced.add({QStringLiteral("v1")});
    time.advance(99ms);
    drainEvents();
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("waiting_dependency"));
    time.advance(1ms);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("completed"));

    // Stopped: a sync that arrives afterwards wakes nothing.
    withReactor.shutdown();
    vendas->synced.add({QStringLiteral("v1")});
    time.advance(1s);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
}

} // namespace
} // namespace pdv
