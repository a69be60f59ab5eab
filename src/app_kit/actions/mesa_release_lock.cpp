/*
 * Queues the release of a table's lock as a job instead of calling the server here, so completion
 * means queued, not yet released.
 */
#include "app_kit/actions/mesa_release_lock.h"

#include "core/job/application/job_engine.h"
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"
#include "core/shared/cache/tovra_app_services.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<> mesaReleaseLock(VendaActionsContext context, QString mesaId) {
    // Without an id there is no table to name in the job.
    if (mesaId.isEmpty() || localizacaoPorAmbiente() != PersistenceLocation::remote) co_return;
    const JobEntity job = DeleteRemoteLockRegisterFactory::createNow(mesaId, context.clock);
    QCoro::Task<> enqueuing = TovraAppServices::jobEngine().enqueueIfNotEnqueued(job, mesaId);
    co_await std::move(enqueuing);
    LogService::i(QStringLiteral("(MESA): liberação do bloqueio da mesa %1 enfileirada").arg(mesaId));
}

} // namespace pdv
