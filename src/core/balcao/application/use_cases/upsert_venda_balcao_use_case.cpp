/*
 * Writes a counter sale to local storage, either as a first write that goes through the domain
 * service's numbering or as a rewrite through the repository. The upsert looks the id up first and
 * hands the sale to one of the other two use cases. Both of those move the sale into a shared
 * const object before writing and drop the write's result, so a caller learns only that it
 * finished or threw.
 */
#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"

#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

SaveNewVendaBalcaoUseCase::SaveNewVendaBalcaoUseCase(std::shared_ptr<VendaDbRepository> repository,
                                                     std::shared_ptr<VendaDomainService> domainService)
    : m_repository(std::move(repository)), m_domainService(std::move(domainService)) {}

QCoro::Task<> SaveNewVendaBalcaoUseCase::execute(VendaBalcaoEntity venda) {
    const QString empresaId = getEmpresaId();
    const QString terminalId = TovraAppState::terminalId();
    // The row takes the number; the sale itself reads it back from storage.
    const VendaPtr guardar = std::make_shared<const VendaBalcaoEntity>(std::move(venda));
    // The builder ignores the number it is given and returns the same sale each time, so the
    // entity handed over keeps the numeroVenda it came with. Capturing the pointer by value keeps
    // the sale alive for as long as the builder exists.
    const VendaNumeradaBuilder numerar = [guardar](int) { return guardar; };
    (void)co_await m_domainService->storeWithNumeroVenda(empresaId, terminalId, numerar);
}

UpdateVendaBalcaoUseCase::UpdateVendaBalcaoUseCase(std::shared_ptr<VendaDbRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<> UpdateVendaBalcaoUseCase::execute(VendaBalcaoEntity venda) {
    const VendaPtr guardar = std::make_shared<const VendaBalcaoEntity>(std::move(venda));
    (void)co_await m_repository->updateVenda(guardar);
}

UpsertVendaBalcaoUseCase::UpsertVendaBalcaoUseCase(std::shared_ptr<SaveNewVendaBalcaoUseCase> saveNew,
                                                   std::shared_ptr<UpdateVendaBalcaoUseCase> update,
                                                   std::shared_ptr<VendaDbRepository> repository)
    : m_saveNew(std::move(saveNew)), m_update(std::move(update)), m_repository(std::move(repository)) {}

QCoro::Task<> UpsertVendaBalcaoUseCase::execute(VendaBalcaoEntity venda) {
    const QString id = venda.id();
    const std::optional<VendaRow> armazenada = co_await m_repository->getVendaById(id);
    // Only the row's presence decides the path; its content is not compared with the incoming
    // sale.
    if (armazenada) {
        co_await m_update->execute(std::move(venda));
    } else {
        co_await m_saveNew->execute(std::move(venda));
    }
}

} // namespace pdv
