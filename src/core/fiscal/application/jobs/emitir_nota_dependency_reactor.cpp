/*
 * Chains two watches to wake fiscal emission jobs: the first gives the sales that waiting jobs
 * depend on, the second tells which of those sales are synced. A non-empty synced set starts a
 * detached wake, which sleeps, wakes the jobs through the repository and ticks the engine if at
 * least one woke. The object must be held by a shared_ptr before start, since the listeners keep
 * weak pointers to it. m_run ties callbacks and sleeping wakes to the run in which they began.
 */
#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"

#include "core/job/application/job_engine.h"
#include "core/job/domain/ports/job_repository.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/log/log_service.h"

namespace pdv {

EmitirNotaDependencyReactor::EmitirNotaDependencyReactor(std::shared_ptr<JobEngine> engine,
                                                         std::shared_ptr<JobRepository> repository,
                                                         std::shared_ptr<SyncedVendaIdsSource> vendas,
                                                         const Clock &clock, Scheduler &scheduler)
    : m_engine(std::move(engine)), m_repository(std::move(repository)), m_vendas(std::move(vendas)),
      m_clock(clock), m_scheduler(scheduler) {}

void EmitirNotaDependencyReactor::start() {
    if (m_jobs.active()) return;
    const std::weak_ptr<EmitirNotaDependencyReactor> weak = weak_from_this();
    m_jobs = m_repository->watchWaitingDependencyVendaIds(JobKey::emitir_nota_from_venda)
                 .listen([weak](const QSet<QString> &ids) {
                     if (const auto self = weak.lock()) self->onWaitingIds(ids);
                 });
}

void EmitirNotaDependencyReactor::onWaitingIds(const QSet<QString> &ids) {
    // An unchanged set keeps the current sales watch; a changed one, say from one id to two,
    // replaces it with a watch on the new ids.
    if (m_last && *m_last == ids) return;
    m_last = ids;
    m_synced.cancel();
    if (ids.isEmpty()) return;
    const std::weak_ptr<EmitirNotaDependencyReactor> weak = weak_from_this();
    const quint64 run = m_run;
    m_synced = m_vendas->watchSyncedVendaIdsByIds(ids).listen([weak, run](const QSet<QString> &synced) {
        const auto self = weak.lock();
        if (!self || self->m_run != run || synced.isEmpty()) return;
        detach(self->wake(synced), QStringLiteral("JOBS"));
    });
}

QCoro::Task<> EmitirNotaDependencyReactor::wake(QSet<QString> syncedIds) {
    // The listener's own pointer ends when the listener returns, so the coroutine holds one to
    // keep the members valid across its awaits.
    const std::shared_ptr<EmitirNotaDependencyReactor> self = shared_from_this();
    const quint64 run = m_run;
    std::exception_ptr failure;
    try {
        // The sale's other rows arrive in the same sync; give them a moment before the emission runs.
        co_await m_scheduler.sleep(std::chrono::milliseconds(100));
        // stop may have been called during the sleep, and the jobs must then stay as they are.
        if (m_run != run) co_return;
        const int woken = co_await m_repository->wakeWaitingDependencyJobsByVendasIds(
            m_clock.now(), JobKey::emitir_nota_from_venda, syncedIds);
        if (woken > 0 && m_run == run) {
            LogService::i(QStringLiteral("(JOBS): Woke ") + QString::number(woken) +
                          QStringLiteral(" emitir_nota_from_venda job(s) by venda sync event."));
            co_await m_engine->tick();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogService::e(QStringLiteral("(JOBS): Failed to wake emitir_nota_from_venda jobs"), failure);
}

void EmitirNotaDependencyReactor::stop() {
    ++m_run;
    m_jobs.cancel();
    m_synced.cancel();
    // Forgetting the last set lets a later start watch the sales again even when the first ids
    // equal the earlier ones.
    m_last.reset();
}

} // namespace pdv
