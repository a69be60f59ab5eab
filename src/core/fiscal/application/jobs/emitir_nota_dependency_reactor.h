#pragma once

#include "core/job/application/job_dependency_reactor.h"
#include "shared/async/stream.h"

#include <QSet>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class Clock;
class JobEngine;
class JobRepository;
class Scheduler;

/// What the reactor needs of the local sales: which of these sales have their closing synced.
class SyncedVendaIdsSource {
public:
    virtual ~SyncedVendaIdsSource() = default;
    /// The ids among ids whose sale row has finalizacao_synced_at set, again after each change.
    [[nodiscard]] virtual Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) = 0;
};

/// Wakes the fiscal emission jobs waiting for their sale 100 ms after the sale's closing is synced, then
/// runs a pass of the engine.
class EmitirNotaDependencyReactor final : public JobDependencyReactor,
                                          public std::enable_shared_from_this<EmitirNotaDependencyReactor> {
public:
    /// Make it with std::make_shared; clock and scheduler must outlive it.
    EmitirNotaDependencyReactor(std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository,
                                std::shared_ptr<SyncedVendaIdsSource> vendas, const Clock &clock,
                                Scheduler &scheduler);
    void start() override;
    void stop() override;

private:
    void onWaitingIds(const QSet<QString> &ids);
    [[nodiscard]] QCoro::Task<> wake(QSet<QString> syncedIds);

    std::shared_ptr<JobEngine> m_engine;
    std::shared_ptr<JobRepository> m_repository;
    std::shared_ptr<SyncedVendaIdsSource> m_vendas;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    Subscription m_jobs;
    Subscription m_synced;
    std::optional<QSet<QString>> m_last;
    /// Grows at each stop, so that a wake already waiting belongs to an ended run and does nothing.
    quint64 m_run = 0;
};

} // namespace pdv
