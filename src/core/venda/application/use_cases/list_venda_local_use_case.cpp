/*
 * Reads the sales history through the repository. Filters and page are settled first, then one
 * awaited query runs, and its page and counts are copied into the output unchanged.
 */
#include "core/venda/application/use_cases/list_venda_local_use_case.h"

namespace pdv {

ListVendasLocalUseCase::ListVendasLocalUseCase(std::shared_ptr<VendaLocalRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<ListVendasOutput> ListVendasLocalUseCase::execute(int offset, std::optional<QDateTime> dataInicio,
                                                              std::optional<QDateTime> dataFim,
                                                              std::optional<QString> search, bool canceladas,
                                                              bool finalizadas, std::optional<QString> tipoVenda) {
    VendaFilters filters;
    // Without a type the filter keeps its default. The conversion comes before the query, so an
    // unknown type throws before the repository is asked.
    if (tipoVenda) filters.tipoVenda = getTipoVendaFromString(*tipoVenda);
    filters.dataInicio = std::move(dataInicio);
    filters.dataFim = std::move(dataFim);
    filters.canceladas = canceladas;
    filters.finalizadas = finalizadas;
    const PaginationParams params = PaginationValidator::parse(offset, search);
    const FindManyVendasResult found = co_await m_repository->findManyVendas(std::move(filters), params);
    ListVendasOutput out{found.result, found.cancelledCount, found.finalizedCount, found.omitted};
    co_return out;
}

// Not a coroutine itself: it hands on the repository's own task, so there is no frame of this
// class to keep alive.
QCoro::Task<std::optional<VendaRow>> ListVendasLocalUseCase::getVenda(QString vendaId) {
    return m_repository->getVendaById(std::move(vendaId));
}

} // namespace pdv
