#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"

#include "core/job/application/job_engine.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/async/async_key_lock.h"
#include "shared/cache/cache_store.h"

namespace pdv {

FinalizeVendaMesaUseCase::FinalizeVendaMesaUseCase(std::shared_ptr<VendaDbRepository> vendas,
                                                   std::shared_ptr<VendaDomainService> service,
                                                   PersistenceLocation location, std::shared_ptr<FiscalProcessor> fiscal,
                                                   std::shared_ptr<CacheStore> cache,
                                                   std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                                                   VendaSessao sessao, const Clock &clock)
    : m_vendas(std::move(vendas)), m_service(std::move(service)), m_location(location), m_fiscal(std::move(fiscal)),
      m_cache(std::move(cache)), m_pendentes(std::move(pendentes)), m_sessao(std::move(sessao)), m_clock(clock) {}

QCoro::Task<FinalizeVendaResult> FinalizeVendaMesaUseCase::execute(std::shared_ptr<const VendaMesaEntity> venda,
                                                                   FiscalPayload payload) {
    const AsyncKeyLock::Guard vez = co_await finalize_venda::vendaLock().lock(venda->id());
    const std::optional<VendaRow> gravada = co_await m_vendas->getVendaById(venda->id());
    finalize_venda::checkAntesDeGravar(*venda, gravada, payload);
    const finalize_venda::ImpressaoFlags flags = finalize_venda::flagsDe(payload, m_sessao.fiscalAtivo());
    const QString empresaId = m_sessao.empresaId();
    const QString terminalId = m_sessao.terminalId();

    // Numbered and written in one transaction: a shared table gets its first local row, a local one has
    // its row rewritten.
    auto fechada = std::make_shared<VendaPtr>();
    const Clock *clock = &m_clock;
    const VendaNumeradaBuilder fechar = [venda, fechada, clock](int numeroVenda) {
        *fechada = std::make_shared<VendaMesaEntity>(venda->finalizeVenda(*clock, numeroVenda));
        return *fechada;
    };
    (void)co_await m_service->storeWithNumeroVenda(empresaId, terminalId, fechar);

    co_await finalize_venda::enqueuePrintJobs(venda->id(), m_location, flags, m_clock);
    if (venda->vendaCompartilhada()) {
        co_await m_pendentes->markPendingDeletion(venda->id(), QStringLiteral("finalize_venda_mesa"), empresaId,
                                                  terminalId);
        co_await m_cache->invalidate(mesa_cache::mesasResumidasKey(empresaId));
        const JobEntity remocao = DeleteRemoteMesaFactory::createNow(venda->id(), m_clock);
        co_await TovraAppServices::jobEngine().enqueue(remocao);
    }
    const FinalizeVendaResult resultado =
        co_await finalize_venda::processFiscal(m_fiscal, *fechada, std::move(payload));
    co_return resultado;
}

} // namespace pdv
