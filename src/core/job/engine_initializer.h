#pragma once

#include "core/job/application/job_dependency_reactor.h"
#include "core/job/application/registered_job.h"
#include "shared/async/scheduler.h"
#include "shared/async/subscription.h"

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabase;
class AppDatabaseSource;
class Clock;
class JobDbRepository;
class JobEngine;
class JobRepository;

/// Starts the job engine over each newly opened database and stops it when the database closes: the
/// handler table, the recurring jobs, the recovery of stuck jobs, the 60 s fallback tick, the wake-up on
/// the connection's return and the dependency reactor.
class EngineInitializer {
public:
    /// The registration table, built over the new repository.
    using HandlerTable = std::function<std::vector<ToRegisterJob>(std::shared_ptr<JobRepository>)>;
    using ReactorFactory = std::function<std::shared_ptr<JobDependencyReactor>(std::shared_ptr<JobEngine>,
                                                                               std::shared_ptr<JobRepository>)>;

    /// Clock and scheduler must outlive the initializer. Without a reactor factory no reactor runs.
    EngineInitializer(const Clock &clock, Scheduler &scheduler, std::shared_ptr<AppDatabaseSource> databases,
                      HandlerTable handlers, ReactorFactory reactors = {});
    ~EngineInitializer();
    EngineInitializer(const EngineInitializer &) = delete;
    EngineInitializer &operator=(const EngineInitializer &) = delete;

    /// The table of the terminal's jobs: which handler runs each key, with its retries and interval. The
    /// handlers that work on the local sales reach them through `databases` when they run.
    [[nodiscard]] static std::vector<ToRegisterJob> defaultHandlers(std::shared_ptr<JobRepository> repository,
                                                                    const Clock &clock,
                                                                    std::shared_ptr<AppDatabaseSource> databases = {});

    /// Starts a new engine over database; a warning and nothing else while started or while the
    /// database service is not set up.
    [[nodiscard]] QCoro::Task<> init(std::shared_ptr<AppDatabase> database);
    /// Stops what init started, at once: timer, connectivity listener, reactor and the engine's work.
    void shutdown();

    [[nodiscard]] bool started() const { return m_started; }
    [[nodiscard]] AppDatabaseSource &databases() const { return *m_databases; }

private:
    [[nodiscard]] QCoro::Task<> ensureRecurringJobs(std::shared_ptr<JobEngine> engine,
                                                    std::vector<ToRegisterJob> table);
    void startFallbackTimer(const std::weak_ptr<JobEngine> &engine);
    void armFallbackTimer(const std::weak_ptr<JobEngine> &engine);
    void startConnectivityListener(const std::weak_ptr<JobEngine> &engine);
    /// Once writes work again after a full disk: the recurring jobs it kept from being stored, then a pass.
    void startDiskSpaceListener(const std::weak_ptr<JobEngine> &engine, std::vector<ToRegisterJob> table);
    /// A print job for each kitchen event stored with lines never sent and no live job.
    [[nodiscard]] QCoro::Task<> requeueEventsWithoutJob(JobDbRepository &jobs);
    /// What a finish cut short between storing the sale and queueing its jobs (an older version wrote
    /// them apart) still owes: the counter sale's kitchen order and the fiscal request its feedback names.
    [[nodiscard]] QCoro::Task<> requeuePromisesOfCutFinishes(JobDbRepository &jobs);
    /// The same, its failure logged (a full disk still reaches the caller).
    [[nodiscard]] QCoro::Task<> requeuePromisesOfCutFinishesLogged(JobDbRepository &jobs);
    [[nodiscard]] QCoro::Task<> ensureRecurringJobsAndTick(std::shared_ptr<JobEngine> engine,
                                                           std::vector<ToRegisterJob> table);
    void startDependencyReactors(const std::shared_ptr<JobEngine> &engine,
                                 const std::shared_ptr<JobRepository> &repository);

    const Clock &m_clock;
    Scheduler &m_scheduler;
    std::shared_ptr<AppDatabaseSource> m_databases;
    HandlerTable m_handlers;
    ReactorFactory m_reactors;
    bool m_started = false;
    /// Grows at each shutdown, so that an init still under way when the database closes stops there.
    quint64 m_generation = 0;
    std::shared_ptr<JobEngine> m_engine;
    std::optional<Scheduler::TimerId> m_fallbackTimer;
    Subscription m_connectivityListener;
    Subscription m_diskSpaceListener;
    std::shared_ptr<JobDependencyReactor> m_reactor;
};

} // namespace pdv
