/*
 * Answers the sales history from the local database, either as a page of summaries or as one whole
 * sale. The page path awaits the use case, turns its rows into screen records through
 * vendaDoHistoricoResumida, and repacks them with the counts and paging the use case gave. A row
 * that can't be turned into a record is counted as omitted instead of failing the page. The single
 * sale goes through VendaDomainPresenter instead, so the summary's shortcuts don't apply to it.
 */
#include "core/pdv_application/actions/venda_list_actions.h"

#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/venda/application/mappers/venda_comportamento_mapper.h"
#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "shared/sql/row_omissions.h"

#include <exception>

namespace pdv {

namespace {

std::optional<QDateTime> localOuNada(const std::optional<QDateTime> &moment) {
    if (!moment) return std::nullopt;
    return moment->toLocalTime();
}

} // namespace

VendaEntityStruct vendaDoHistoricoResumida(const VendaRow &row) {
    const VendaData &v = row.venda;
    // The kind is compared by its stored name and settled before other fields are read. The throw
    // is what makes the listing leave the sale out.
    const bool mesa = v.tipoVenda == enumName(TipoVenda::mesa);
    if (!mesa && v.tipoVenda != enumName(TipoVenda::balcao)) {
        throw ValidationDomainError(QStringLiteral("(From row) Tipo de venda não suportado"));
    }
    VendaEntityStruct::Fields f;
    f.id = v.id;
    f.numeroVenda = int(v.numeroVenda);
    f.codigoVenda = v.codigoVenda;
    f.tipoVenda = v.tipoVenda;
    f.identificacao = v.identificacao;
    // The total stored with the sale each time it was written: the lines it is the sum of are not read here.
    f.valorFinal = v.valorFinal;
    // The creation date is converted directly, so a row needs one. The other two dates may be
    // absent, and localOuNada keeps them empty, as for a sale still open.
    f.dataCriacao = parseStoredDate(v.dataCriacao, u"venda.data_criacao").toLocalTime();
    f.dataFinalizacao = localOuNada(parseStoredDate(v.dataFinalizacao, u"venda.data_finalizacao"));
    f.dataCancelamento = localOuNada(parseStoredDate(v.dataCancelamento, u"venda.data_cancelamento"));
    if (row.resumoFiscal) f.resumoFiscal = row.resumoFiscal->toStruct();
    if (const auto feedback = VendaComportamentoMapper::feedbackFromStored(v.feedbackEmissaoFiscal)) {
        f.feedbackEmissaoFiscal = VendaComportamentoMapper::feedbackToStruct(*feedback);
    }
    if (mesa) {
        // A missing table number or status becomes empty text, so a table sale still has its
        // mesaInfo.
        f.mesaInfo = MesaInfoStruct({.numeroMesa = v.numeroMesa.value_or(QString()), .status = v.statusMesa.value_or(QString())});
        f.vendaCompartilhada = v.vendaCompartilhada;
    } else {
        f.senha = v.senha;
        // Set to false whatever the row holds: only a table sale takes the stored flag.
        f.vendaCompartilhada = false;
    }
    return VendaEntityStruct(std::move(f));
}

// The use case is held by reference across the await, so the caller must keep it alive until the
// task ends.
QCoro::Task<std::optional<VendaEntityStruct>> vendaDoHistorico(ListVendasLocalUseCase &useCase, QString vendaId) {
    QCoro::Task<std::optional<VendaRow>> reading = useCase.getVenda(std::move(vendaId));
    const std::optional<VendaRow> row = co_await std::move(reading);
    if (!row) co_return std::nullopt;
    co_return VendaDomainPresenter::fromRowToStruct(*row);
}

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
        // canceladas goes before finalizadas here, the reverse of this function's own parameters.
        // Both are bool, so the compiler would not notice a swap.
        QCoro::Task<ListVendasOutput> listing = useCase.execute(offset, std::move(dataInicio), std::move(dataFim),
                                                                std::move(search), canceladas, finalizadas,
                                                                std::move(tipoNome));
        found = co_await std::move(listing);
    } catch (...) {
        // Kept as a pointer so that the same exception, with its type intact, is logged and thrown
        // again after the handler.
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(VENDAS): falha ao listar as vendas locais"), failure);
        std::rethrow_exception(failure);
    }
    // Past the rethrow, found holds a value, so it is read from here on without a check.
    std::vector<VendaEntityStruct> vendas;
    vendas.reserve(found->result.items.size());
    // A sale the table holds but the terminal can't take (a kind of sale it does not know) is left out
    // of the page like one whose row can't be read.
    sql::RowOmissions omissions(QStringLiteral("venda"));
    for (const VendaRow &row : found->result.items) {
        auto venda = omissions.tryReadRow(row.venda.id, [&] { return vendaDoHistoricoResumida(row); });
        if (venda) vendas.push_back(std::move(*venda));
    }
    const PaginationResult<VendaRow> &page = found->result;
    ListVendasOutputStruct out(found->finalizedCount, found->cancelledCount, std::move(vendas), page.total,
                               page.currentPage, page.limit, page.totalPages, page.hasNext, page.hasPrevious);
    // Adds the rows the use case left out to those left out above: with 1 omitted there and 2 of
    // 20 rows failing here, the page carries 18 sales and reports 3 omitted. page.total and the
    // paging are passed on as they came, so the page can hold fewer sales than they suggest.
    out.setOmitted(found->omitted + omissions.count());
    co_return out;
}

} // namespace pdv
