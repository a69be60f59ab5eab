#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"

#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/async/async_key_lock.h"

namespace pdv {

FinalizeVendaBalcaoUseCase::FinalizeVendaBalcaoUseCase(std::shared_ptr<UpsertVendaBalcaoUseCase> upsert,
                                                       std::shared_ptr<VendaDomainService> service,
                                                       std::shared_ptr<FiscalProcessor> fiscal,
                                                       std::shared_ptr<SenhaVendaService> senhas,
                                                       std::shared_ptr<VendaDbRepository> vendas, VendaSessao sessao,
                                                       const Clock &clock)
    : m_upsert(std::move(upsert)), m_service(std::move(service)), m_fiscal(std::move(fiscal)),
      m_senhas(std::move(senhas)), m_vendas(std::move(vendas)), m_sessao(std::move(sessao)), m_clock(clock) {}

QCoro::Task<FinalizeVendaResult> FinalizeVendaBalcaoUseCase::execute(std::shared_ptr<const VendaBalcaoEntity> venda,
                                                                     FiscalPayload payload) {
    const AsyncKeyLock::Guard vez = co_await finalize_venda::vendaLock().lock(venda->id());
    const std::optional<VendaRow> gravada = co_await m_vendas->getVendaById(venda->id());
    finalize_venda::checkAntesDeGravar(*venda, gravada, payload);
    const finalize_venda::ImpressaoFlags flags = finalize_venda::flagsDe(payload, m_sessao.fiscalAtivo());

    VendaBalcaoEntity fechada = venda->finalizeVenda(m_clock);
    const auto semSenha = std::make_shared<const VendaBalcaoEntity>(fechada);
    const bool precisaSenha = co_await m_senhas->shouldAssignSenhaToVenda(semSenha);
    if (precisaSenha) {
        const qint64 senha = co_await m_senhas->reserveNextSenha();
        fechada = fechada.copyWith(m_clock, {.senha = QString::number(senha)});
    }
    co_await m_upsert->execute(fechada);
    co_await finalize_venda::enqueuePrintJobs(venda->id(), PersistenceLocation::local, flags, m_clock);

    // A sale stored for the first time just now was numbered by the store: the fiscal step rewrites the
    // row, so it must carry that number.
    VendaPtr paraFiscal = std::make_shared<const VendaBalcaoEntity>(fechada);
    if (!fechada.numeroVenda()) {
        const std::optional<VendaRow> numerada = co_await m_vendas->getVendaById(venda->id());
        if (numerada) paraFiscal = std::make_shared<const VendaBalcaoEntity>(VendaBalcaoMapper::fromRow(*numerada));
    }
    const FinalizeVendaResult resultado =
        co_await finalize_venda::processFiscal(m_fiscal, paraFiscal, std::move(payload));
    co_return resultado;
}

} // namespace pdv
