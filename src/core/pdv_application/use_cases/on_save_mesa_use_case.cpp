#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"

#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/persisted_app_state.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/detach.h"
#include "shared/helpers/json.h"

namespace pdv {

OnSaveMesaUseCase::OnSaveMesaUseCase(std::shared_ptr<OrderPrintFacade> print,
                                     std::shared_ptr<OrderPrintSyncFacade> printSync,
                                     std::shared_ptr<UpsertVendaMesaUseCase> upsert,
                                     std::shared_ptr<VendaLocalOrRemoteRepository> vendas, PersistenceLocation location,
                                     std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, const Clock &clock,
                                     std::optional<OnSaveMesaLocal> local)
    : m_print(std::move(print)), m_printSync(std::move(printSync)), m_upsert(std::move(upsert)),
      m_vendas(std::move(vendas)), m_location(location), m_pendentes(std::move(pendentes)), m_clock(clock),
      m_local(std::move(local)) {}

QCoro::Task<> OnSaveMesaUseCase::execute(std::shared_ptr<const VendaMesaEntity> venda) {
    const AsyncKeyLock::Guard vez = co_await finalize_venda::vendaLock().lock(venda->id());
    (void)TovraAppServices::jobEngine();
    const QString vendaId = venda->id();
    const bool remota = m_location == PersistenceLocation::remote;

    if (m_local && !remota && !(venda->produtosLancados().empty() && venda->pagamentos().empty())) {
        // The kitchen's event is worked out before the write, so that the table, the event and its job
        // are stored together: a crash between them would leave saved lines the kitchen never sees.
        const std::vector<OrderPrintingJobEntity> historico = co_await m_printSync->getHistory(vendaId);
        OrderPrintingJobEntity pedido = m_print->generateOrderData(*venda, historico);
        std::optional<OrderPrintingJobEntity> pendente;
        std::optional<JobEntity> impressao;
        if (!pedido.produtosPrinting.empty()) {
            // What no printer takes now is settled with the save, never sent by a later start.
            QCoro::Task<OrderPrintingJobEntity> roteando = m_print->settleUnroutedLines(std::move(pedido));
            pedido = co_await std::move(roteando);
            pendente = pedido.copyWith({.dataImpressao = m_clock.now()});
            impressao = PrintOrderJobFactory::createNow(vendaId, persistenceLocationName(m_location), false, m_clock,
                                                        sql::JsonMap(pendente->toJson()), pendente->id);
        }
        const OnSaveMesaLocal local = *m_local;
        (void)co_await local.vendas->upsertVendaWith(getEmpresaId(), TovraAppState::terminalId(), venda,
                                                     [&](sql::Connection &c) {
                                                         if (!pendente) return;
                                                         local.events->writePrintEvent(c, *pendente);
                                                         local.jobs->write(c, *impressao);
                                                     });
        // The job is stored; the pass that prints it runs on its own, as after an enqueue.
        if (impressao) detach(TovraAppServices::jobEngine().tick(), QStringLiteral("JOBS"));
        co_return;
    }

    co_await m_upsert->execute(*venda);

    // A removed line still counts: it was sent to the kitchen, so the table is not empty.
    if (venda->produtosLancados().empty() && venda->pagamentos().empty()) {
        if (!remota) {
            co_await m_vendas->deleteVendaById(vendaId);
            co_return;
        }
        co_await m_pendentes->markPendingDeletion(vendaId, QStringLiteral("on_save_mesa_empty"));
        const JobEntity remocao = DeleteRemoteMesaFactory::createNow(vendaId, m_clock);
        co_await TovraAppServices::jobEngine().enqueue(remocao);
        co_return;
    }

    const std::vector<OrderPrintingJobEntity> historico = co_await m_printSync->getHistory(vendaId);
    OrderPrintingJobEntity pedido = m_print->generateOrderData(*venda, historico);
    if (!pedido.produtosPrinting.empty()) {
        QCoro::Task<OrderPrintingJobEntity> roteando = m_print->settleUnroutedLines(std::move(pedido));
        pedido = co_await std::move(roteando);
        // Each stored event gets its own job: the next save counts this event's lines as printed, so
        // skipping its job while an earlier one waits would lose them in the kitchen.
        const OrderPrintingJobEntity pendente = co_await m_printSync->createPendingEvent(pedido);
        const JobEntity impressao =
            PrintOrderJobFactory::createNow(vendaId, persistenceLocationName(m_location), false, m_clock,
                                            sql::JsonMap(pendente.toJson()), pendente.id);
        co_await TovraAppServices::jobEngine().enqueue(impressao);
    }
    if (remota) {
        const JobEntity liberacao = DeleteRemoteLockRegisterFactory::createNow(vendaId, m_clock);
        co_await TovraAppServices::jobEngine().enqueue(liberacao);
    }
}

} // namespace pdv
