/*
 * Cancels a table sale in two stages: the cancelled sale is stored locally under a number, then a
 * shared table is marked for deletion and a job is enqueued to remove it from the server. The
 * checks that can refuse the cancel come before the first write. The second stage runs even when
 * the sale is found already cancelled, so a retry completes a removal that failed halfway.
 */
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"

#include "core/job/application/job_engine.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

const QString kSourceCancelaMesa = QStringLiteral("cancela_mesa");

} // namespace

CancelaMesaUseCase::CancelaMesaUseCase(std::shared_ptr<VendaDbRepository> repository,
                                       std::shared_ptr<VendaDomainService> domainService,
                                       std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, Accessor empresaId,
                                       Accessor terminalId, const Clock &clock)
    : m_repository(std::move(repository)), m_domainService(std::move(domainService)), m_pendentes(std::move(pendentes)),
      m_empresaId(std::move(empresaId)), m_terminalId(std::move(terminalId)), m_clock(clock) {}

bool CancelaMesaUseCase::authorize(const UsuarioPdvEntity &usuario) const { return m_policy.check(usuario); }

QCoro::Task<> CancelaMesaUseCase::execute(VendaMesaEntity venda, UsuarioPdvEntity usuario,
                                          std::optional<QString> motivo) {
    if (!authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    m_motivoPolicy.validate(usuario, motivo);
    VendaDomainService::canCancel(venda);
    // Taken from the copy passed in, not from the stored row; it decides both the engine check and
    // the removal from the server.
    const bool compartilhada = venda.vendaCompartilhada();
    // A shared table would be stored here and then left on the server for good.
    if (compartilhada) (void)TovraAppServices::jobEngine();
    // The policy has already judged the text as typed; only the stored reason loses its outer
    // spaces, so "  erro " is kept as "erro". No reason stays no reason.
    if (motivo) *motivo = motivo->trimmed();
    // Both ids are read once, before the first wait, so the sale and the deletion mark carry the
    // same pair.
    const QString empresaId = m_empresaId();
    const QString terminalId = m_terminalId();
    const QString id = venda.id();

    // A cancel that failed after storing is retried with the same screen copy: it must not take a second
    // number nor write the sale again.
    const std::optional<VendaRow> armazenada = co_await m_repository->getVendaById(id);
    // No stored row counts as not cancelled, just like a row without a cancellation date.
    const bool jaCancelada = armazenada && armazenada->venda.dataCancelamento.has_value();
    if (!jaCancelada) {
        const Clock &clock = m_clock;
        // The number is known only inside storeWithNumeroVenda, so the cancelled sale is built
        // there by this callback. It holds its own copies of the sale, user and reason, and refers
        // to the clock.
        const VendaNumeradaBuilder cancelar = [venda, usuario, motivo, &clock](int numero) -> VendaPtr {
            return std::make_shared<const VendaMesaEntity>(venda.cancelVenda(clock, usuario, numero, motivo));
        };
        (void)co_await m_domainService->storeWithNumeroVenda(empresaId, terminalId, cancelar);
    }
    if (compartilhada) co_await removeDoServidor(id, empresaId, terminalId);
}

QCoro::Task<> CancelaMesaUseCase::removeDoServidor(QString vendaId, QString empresaId, QString terminalId) {
    // The mark comes before the job, so this terminal already refuses to open the table while the
    // job waits, or if enqueueing fails.
    co_await m_pendentes->markPendingDeletion(vendaId, kSourceCancelaMesa, empresaId, terminalId);
    const JobEntity job = DeleteRemoteMesaFactory::createNow(vendaId, m_clock);
    co_await TovraAppServices::jobEngine().enqueue(job);
}

} // namespace pdv
