#include "core/pdv_application/actions/venda_list_actions.h"

#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "shared/log/log_service.h"
#include "shared/sql/row_omissions.h"

#include <exception>

namespace pdv {

QCoro::Task<ListVendasOutputStruct> vendaListVendasLocal(ListVendasLocalUseCase &useCase,
                                                         std::optional<QDateTime> dataInicio,
                                                         std::optional<QDateTime> dataFim,
                                                         std::optional<QString> search,
                                                         std::optional<TipoVenda> tipoVenda, bool finalizadas,
                                                         bool canceladas, int offset) {
    std::optional<QString> tipoNome;
    if (tipoVenda) tipoNome = enumName(*tipoVenda);
    std::exception_ptr failure;
    std::optional<ListVendasOutput> found;
    try {
        QCoro::Task<ListVendasOutput> listing = useCase.execute(offset, std::move(dataInicio), std::move(dataFim),
                                                                std::move(search), canceladas, finalizadas,
                                                                std::move(tipoNome));
        found = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(VENDAS): falha ao listar as vendas locais"), failure);
        std::rethrow_exception(failure);
    }
    std::vector<VendaEntityStruct> vendas;
    vendas.reserve(found->result.items.size());
    // A sale the table holds but the terminal can't take (a kind of sale it does not know) is left out
    // of the page like one whose row can't be read.
    sql::RowOmissions omissions(QStringLiteral("venda"));
    for (const VendaRow &row : found->result.items) {
        auto venda = omissions.tryReadRow(row.venda.id, [&] { return VendaDomainPresenter::fromRowToStruct(row); });
        if (venda) vendas.push_back(std::move(*venda));
    }
    const PaginationResult<VendaRow> &page = found->result;
    ListVendasOutputStruct out(found->finalizedCount, found->cancelledCount, std::move(vendas), page.total,
                               page.currentPage, page.limit, page.totalPages, page.hasNext, page.hasPrevious);
    out.setOmitted(found->omitted + omissions.count());
    co_return out;
}

} // namespace pdv
