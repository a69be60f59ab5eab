/*
 * Answers two questions about the tables from their repository without writing to it: which ones
 * are open, in summary, and whether the sale on the screen differs from its stored copy in a way
 * worth saving.
 */
#include "core/mesa/application/use_cases/mesa_queries.h"

#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"

namespace pdv {

ListMesasAbertasResumidas::ListMesasAbertasResumidas(std::shared_ptr<VendaLocalOrRemoteRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<std::vector<MesaResumidaResponse>> ListMesasAbertasResumidas::execute() {
    std::vector<MesaResumidaResponse> mesas = co_await m_repository->findManyMesasResumidas();
    co_return mesas;
}

MesaHasNewItemsToSave::MesaHasNewItemsToSave(std::shared_ptr<VendaLocalOrRemoteRepository> repository,
                                             DeltaVendaCalculator calculator)
    : m_repository(std::move(repository)), m_calculator(calculator) {}

QCoro::Task<bool> MesaHasNewItemsToSave::execute(VendaMesaEntity venda) {
    const std::optional<VendaRow> row = co_await m_repository->getVendaById(venda.id());
    std::optional<VendaMesaEntity> armazenada;
    // The row is mapped to an entity so that the calculator compares two sales of the same kind.
    if (row) armazenada = VendaMesaMapper::fromRow(*row);
    // A sale that was never stored goes to the calculator as a null pointer. Otherwise it points
    // into armazenada, which must stay alive through both checks below.
    const VendaDomain *guardada = armazenada ? &*armazenada : nullptr;
    // A client or a name given at the table is lost on leaving as surely as a new line.
    const bool novos =
        m_calculator.hasNewItems(venda, guardada) || m_calculator.hasChangedIdentification(venda, guardada);
    co_return novos;
}

} // namespace pdv
