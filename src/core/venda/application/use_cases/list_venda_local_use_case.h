#pragma once

#include "core/venda/domain/ports/venda_local_repository.h"

#include <memory>

namespace pdv {

/// A page of the sales history with the counts of every matching sale.
struct ListVendasOutput {
    PaginationResult<VendaRow> result;
    int cancelledCount = 0;
    int finalizedCount = 0;
    /// Sales of this page left out because they could not be read.
    int omitted = 0;
};

/// The history of finished and cancelled sales of this database, ten at a time.
class ListVendasLocalUseCase {
public:
    explicit ListVendasLocalUseCase(std::shared_ptr<VendaLocalRepository> repository);

    /// `offset` is the number of sales already shown (a negative one reads the first page); `tipoVenda`
    /// "mesa" or "balcao", else ValidationDomainError "Tipo de venda inválido".
    [[nodiscard]] QCoro::Task<ListVendasOutput> execute(int offset, std::optional<QDateTime> dataInicio,
                                                        std::optional<QDateTime> dataFim,
                                                        std::optional<QString> search, bool canceladas,
                                                        bool finalizadas, std::optional<QString> tipoVenda);
    /// One sale of the history whole, as its statement shows it; none when it is no longer stored.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getVenda(QString vendaId);

private:
    std::shared_ptr<VendaLocalRepository> m_repository;
};

} // namespace pdv
