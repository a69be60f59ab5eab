/*
 * Settles a table that is left without saving, after reading its stored copy afresh. When tables
 * are kept remotely, both outcomes are left to the job engine: one job deletes just the lock, the
 * other deletes the table, which is first marked for deletion. When they are kept locally, an
 * empty table is deleted directly and no job is involved.
 */
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"

#include "core/job/application/job_engine.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"

namespace pdv {

namespace {

const QString kSourceVoltaSemSalvar = QStringLiteral("on_back_to_mesas_without_save");

} // namespace

OnBackToMesasWithoutSave::OnBackToMesasWithoutSave(PersistenceLocation location,
                                                   std::shared_ptr<VendaLocalOrRemoteRepository> repository,
                                                   std::shared_ptr<GetVendaMesaByIdUseCase> getById,
                                                   std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                                                   const Clock &clock)
    : m_location(location), m_repository(std::move(repository)), m_getById(std::move(getById)),
      m_pendentes(std::move(pendentes)), m_clock(clock) {}

QCoro::Task<> OnBackToMesasWithoutSave::execute(VendaMesaEntity venda) {
    // The sale passed in supplies only its id. If nothing is stored under it, this throws and
    // nothing is released or deleted.
    const VendaMesaEntity armazenada = co_await m_getById->execute(venda.id());
    // Removed lines and cancelled payments count: someone worked on the table.
    const bool temAlgo = !armazenada.produtosLancados().empty() || !armazenada.pagamentos().empty();
    const QString id = armazenada.id();
    // The engine is first asked for only so that its absence throws here; a mark written without a
    // job would block the table with nothing to remove it.
    if (m_location == PersistenceLocation::remote) {
        (void)TovraAppServices::jobEngine();
        if (temAlgo) {
            // No deletion mark on this path: the table stays on the server, and this terminal may
            // open it again.
            const JobEntity job = DeleteRemoteLockRegisterFactory::createNow(id, m_clock);
            co_await TovraAppServices::jobEngine().enqueue(job);
            co_return;
        }
        co_await m_pendentes->markPendingDeletion(id, kSourceVoltaSemSalvar);
        const JobEntity job = DeleteRemoteMesaFactory::createNow(id, m_clock);
        co_await TovraAppServices::jobEngine().enqueue(job);
        co_return;
    }
    // Local tables take no lock, so one that holds something needs no release and is left as it
    // is.
    if (!temAlgo) co_await m_repository->deleteVendaById(id);
}

} // namespace pdv
