/*
 * Answers two questions about counter sales from the repository: which unfinished one to reopen,
 * and whether the one on screen has something new to save. Both read stored rows and convert them
 * with VendaBalcaoMapper; neither writes.
 */
#include "core/balcao/application/use_cases/balcao_queries.h"

#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

RecuperaVendaBalcaoNaoFinalizadaUseCase::RecuperaVendaBalcaoNaoFinalizadaUseCase(
    std::shared_ptr<VendaDbRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<std::optional<VendaBalcaoEntity>> RecuperaVendaBalcaoNaoFinalizadaUseCase::execute() {
    // The type filter keeps sales of other kinds out; no match gives an empty optional.
    const std::optional<VendaRow> row = co_await m_repository->getUltimaVendaNaoFinalizada(TipoVenda::balcao);
    std::optional<VendaBalcaoEntity> venda;
    if (row) venda = VendaBalcaoMapper::fromRow(*row);
    co_return venda;
}

BalcaoHasNewItemsToSave::BalcaoHasNewItemsToSave(std::shared_ptr<VendaDbRepository> repository,
                                                 DeltaVendaCalculator calculator)
    : m_repository(std::move(repository)), m_calculator(calculator) {}

QCoro::Task<bool> BalcaoHasNewItemsToSave::execute(VendaBalcaoEntity venda) {
    const std::optional<VendaRow> row = co_await m_repository->getVendaById(venda.id());
    // A null stored copy tells the calculator that this sale was never stored.
    if (!row) co_return m_calculator.hasNewItems(venda, nullptr);
    const VendaBalcaoEntity armazenada = VendaBalcaoMapper::fromRow(*row);
    // The stored copy is passed by pointer and must live until the call returns.
    const bool novos = m_calculator.hasNewItems(venda, &armazenada);
    co_return novos;
}

} // namespace pdv
