#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"

#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/jobs/delete_remote_mesa_factory.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/async/async_key_lock.h"
#include "shared/cache/cache_store.h"
#include "shared/log/log_service.h"

namespace pdv {

FinalizeVendaMesaUseCase::FinalizeVendaMesaUseCase(FinalizeVendaLocal local, PersistenceLocation location,
                                                   std::shared_ptr<FiscalProcessor> fiscal,
                                                   std::shared_ptr<CacheStore> cache,
                                                   std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                                                   VendaSessao sessao, const Clock &clock)
    : m_local(std::move(local)), m_location(location), m_fiscal(std::move(fiscal)), m_cache(std::move(cache)),
      m_pendentes(std::move(pendentes)), m_sessao(std::move(sessao)), m_clock(clock) {}

QCoro::Task<FinalizeVendaResult> FinalizeVendaMesaUseCase::execute(std::shared_ptr<const VendaMesaEntity> venda,
                                                                   FiscalPayload payload) {
    const AsyncKeyLock::Guard vez = co_await finalize_venda::vendaLock().lock(venda->id());
    const std::optional<VendaRow> gravada = co_await m_local.vendas->getVendaById(venda->id());
    finalize_venda::checkAntesDeGravar(*venda, gravada, payload);
    const finalize_venda::ImpressaoFlags flags = finalize_venda::flagsDe(payload, m_sessao.fiscalAtivo());
    const QString empresaId = m_sessao.empresaId();
    const QString terminalId = m_sessao.terminalId();

    // Everything is worked out before the write, so that the closed table, its kitchen event and its jobs
    // are stored together: a crash between them would leave a closed table the kitchen, the customer, the
    // tax authority or the other terminals never hear of.
    QCoro::Task<FiscalDecision> decidindo = m_fiscal->decide(venda->id(), std::move(payload));
    const FiscalDecision fiscal = co_await std::move(decidindo);
    QCoro::Task<finalize_venda::Promessas> imprimindo =
        finalize_venda::promessasDeImpressao(venda, m_location, flags, m_local, m_clock);
    finalize_venda::Promessas promessas = co_await std::move(imprimindo);
    if (venda->vendaCompartilhada()) promessas.jobs.push_back(DeleteRemoteMesaFactory::createNow(venda->id(), m_clock));
    if (fiscal.job) promessas.jobs.push_back(*fiscal.job);

    // Numbered and written in one transaction: a shared table gets its first local row, a local one has
    // its row rewritten.
    const Clock *clock = &m_clock;
    const FiscalDecision *decisao = &fiscal;
    const VendaNumeradaBuilder fechar = [venda, clock, decisao](int numeroVenda) {
        const VendaPtr fechada = std::make_shared<const VendaMesaEntity>(venda->finalizeVenda(*clock, numeroVenda));
        return decisao->applyTo(fechada, *clock);
    };
    const FinalizeVendaLocal &local = m_local;
    const std::function<void(sql::Connection &)> prometer = [&promessas, &local](sql::Connection &c) {
        promessas.write(c, local);
    };
    QCoro::Task<VendaRow> guardando = m_local.vendas->storeFinishedWith(empresaId, terminalId, false, fechar, prometer);
    (void)co_await std::move(guardando);

    if (venda->vendaCompartilhada()) {
        // The table is closed and its removal queued: hiding it from the lists meanwhile must not read as
        // a failed finish, which the operator would try again.
        std::exception_ptr falha;
        try {
            co_await m_pendentes->markPendingDeletion(venda->id(), QStringLiteral("finalize_venda_mesa"), empresaId,
                                                      terminalId);
            co_await m_cache->invalidate(mesa_cache::mesasResumidasKey(empresaId));
            // The closed table's own copy is never read again: kept, every table of the day would stay in
            // the process's memory (and in the cache table) until the next start.
            const QString propria = mesa_cache::mesaFullKey(empresaId, venda->id());
            const AsyncKeyLock::Guard chave = co_await mesa_cache::keyLock().lock(propria);
            co_await m_cache->invalidate(propria);
        } catch (...) {
            falha = std::current_exception();
        }
        if (falha) LogService::e(QStringLiteral("(FINALIZE VENDA): Mesa ") + venda->id() +
                                     QStringLiteral(" finalizada, mas não foi marcada para remoção"),
                                 falha);
    }
    finalize_venda::runStoredJobs();
    co_return FinalizeVendaResult{};
}

} // namespace pdv
