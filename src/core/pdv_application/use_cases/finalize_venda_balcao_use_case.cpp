#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"

#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/async/async_key_lock.h"

namespace pdv {

FinalizeVendaBalcaoUseCase::FinalizeVendaBalcaoUseCase(FinalizeVendaLocal local, std::shared_ptr<FiscalProcessor> fiscal,
                                                       std::shared_ptr<SenhaVendaService> senhas, VendaSessao sessao,
                                                       const Clock &clock)
    : m_local(std::move(local)), m_fiscal(std::move(fiscal)), m_senhas(std::move(senhas)), m_sessao(std::move(sessao)),
      m_clock(clock) {}

QCoro::Task<FinalizeVendaResult> FinalizeVendaBalcaoUseCase::execute(std::shared_ptr<const VendaBalcaoEntity> venda,
                                                                     FiscalPayload payload) {
    const AsyncKeyLock::Guard vez = co_await finalize_venda::vendaLock().lock(venda->id());
    const std::optional<VendaRow> gravada = co_await m_local.vendas->getVendaById(venda->id());
    finalize_venda::checkAntesDeGravar(*venda, gravada, payload);
    const finalize_venda::ImpressaoFlags flags = finalize_venda::flagsDe(payload, m_sessao.fiscalAtivo());

    VendaBalcaoEntity fechada = venda->finalizeVenda(m_clock);
    const auto semSenha = std::make_shared<const VendaBalcaoEntity>(fechada);
    const bool precisaSenha = co_await m_senhas->shouldAssignSenhaToVenda(semSenha);
    if (precisaSenha) {
        const qint64 senha = co_await m_senhas->reserveNextSenha();
        fechada = fechada.copyWith(m_clock, {.senha = QString::number(senha)});
    }
    const VendaPtr paraFechar = std::make_shared<const VendaBalcaoEntity>(std::move(fechada));

    // Everything is worked out before the write, so that the sale, its kitchen event and its jobs are
    // stored together: a crash between them would leave a closed sale the kitchen, the customer or the
    // tax authority never hears of.
    QCoro::Task<FiscalDecision> decidindo = m_fiscal->decide(venda->id(), std::move(payload));
    const FiscalDecision fiscal = co_await std::move(decidindo);
    QCoro::Task<finalize_venda::Promessas> imprimindo =
        finalize_venda::promessasDeImpressao(paraFechar, PersistenceLocation::local, flags, m_local, m_clock);
    finalize_venda::Promessas promessas = co_await std::move(imprimindo);
    if (fiscal.job) promessas.jobs.push_back(*fiscal.job);

    // A sale never stored takes its number in the same transaction; a stored one keeps its own.
    const VendaPtr guardar = fiscal.applyTo(paraFechar, m_clock);
    const VendaNumeradaBuilder numerar = [guardar](int) { return guardar; };
    const FinalizeVendaLocal &local = m_local;
    const std::function<void(sql::Connection &)> prometer = [&promessas, &local](sql::Connection &c) {
        promessas.write(c, local);
    };
    QCoro::Task<VendaRow> guardando =
        m_local.vendas->storeFinishedWith(m_sessao.empresaId(), m_sessao.terminalId(), true, numerar, prometer);
    (void)co_await std::move(guardando);
    finalize_venda::runStoredJobs();
    co_return FinalizeVendaResult{};
}

} // namespace pdv
