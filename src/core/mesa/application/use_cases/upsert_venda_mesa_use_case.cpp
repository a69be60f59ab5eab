/*
 * Writes table sales to their repository and reads them back. The upsert looks the sale up by id
 * and hands it to the update or to the first save; only the first save gathers a number, a company
 * and a terminal. Reading maps the stored row back to an entity and fails when there is no row.
 */
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"

#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "shared/helpers/persisted_app_state.h"

#include <stdexcept>

namespace pdv {

SaveNewVendaMesaUseCase::SaveNewVendaMesaUseCase(std::shared_ptr<VendaDomainService> domainService,
                                                 std::shared_ptr<VendaLocalOrRemoteRepository> repository)
    : m_domainService(std::move(domainService)), m_repository(std::move(repository)) {}

QCoro::Task<> SaveNewVendaMesaUseCase::execute(VendaMesaEntity venda) {
    // The number is obtained before anything is written, so a failure here leaves no sale behind.
    const int numero = co_await m_domainService->getNumeroVenda(true);
    const QString empresaId = getEmpresaId();
    const QString terminalId = TovraAppState::terminalId();
    // The repository takes a shared, immutable sale, so the entity is moved into one; venda must
    // not be used after this.
    const VendaPtr guardar = std::make_shared<const VendaMesaEntity>(std::move(venda));
    (void)co_await m_repository->saveVenda(empresaId, numero, terminalId, guardar);
}

UpdateVendaMesaUseCase::UpdateVendaMesaUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<> UpdateVendaMesaUseCase::execute(VendaMesaEntity venda) {
    // Only the sale itself is handed over here, with no number, company or terminal as in the
    // first save.
    const VendaPtr guardar = std::make_shared<const VendaMesaEntity>(std::move(venda));
    (void)co_await m_repository->updateVenda(guardar);
}

UpsertVendaMesaUseCase::UpsertVendaMesaUseCase(std::shared_ptr<SaveNewVendaMesaUseCase> saveNew,
                                               std::shared_ptr<UpdateVendaMesaUseCase> update,
                                               std::shared_ptr<VendaLocalOrRemoteRepository> repository)
    : m_saveNew(std::move(saveNew)), m_update(std::move(update)), m_repository(std::move(repository)) {}

QCoro::Task<> UpsertVendaMesaUseCase::execute(VendaMesaEntity venda) {
    const QString id = venda.id();
    // Only the presence of a row matters: its content is not merged, and the sale passed in is
    // written as it stands.
    const std::optional<VendaRow> armazenada = co_await m_repository->getVendaById(id);
    if (armazenada) {
        co_await m_update->execute(std::move(venda));
    } else {
        co_await m_saveNew->execute(std::move(venda));
    }
}

GetVendaMesaByIdUseCase::GetVendaMesaByIdUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<VendaMesaEntity> GetVendaMesaByIdUseCase::execute(QString vendaId) {
    const std::optional<VendaRow> row = co_await m_repository->getVendaById(vendaId);
    // This is a plain runtime_error, so a handler for NotFoundApiError, which opening a table can
    // throw, does not catch it.
    if (!row) throw std::runtime_error("Venda não encontrada");
    VendaMesaEntity venda = VendaMesaMapper::fromRow(*row);
    co_return venda;
}

} // namespace pdv
