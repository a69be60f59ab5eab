#pragma once

#include "backend/schema/structs/sales_list_structs.h"
#include "core/venda/enums/tipo_venda.h"
#include "core/venda/infra/models/venda_row.h"

#include <QDateTime>
#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class ListVendasLocalUseCase;

/// One page of the sales history from the local database, each sale as its row shows it (see
/// vendaDoHistoricoResumida), with the counts and the paging of every matching sale. A failure is logged and
/// thrown again.
[[nodiscard]] QCoro::Task<ListVendasOutputStruct>
vendaListVendasLocal(ListVendasLocalUseCase &useCase, std::optional<QDateTime> dataInicio,
                     std::optional<QDateTime> dataFim, std::optional<QString> search,
                     std::optional<TipoVenda> tipoVenda, bool finalizadas, bool canceladas, int offset);

/// A sale of a history page as the screens' record, with what its row shows only: number, code, kind, table
/// or token, the stored total, its dates and its fiscal status (summary and feedback). No lines, payments,
/// users or fees: vendaDoHistorico reads the whole sale. A kind of sale the terminal does not know or a
/// date that can't be read throws.
[[nodiscard]] VendaEntityStruct vendaDoHistoricoResumida(const VendaRow &row);

/// One sale of the history whole, as its statement shows it; none when it is no longer stored.
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> vendaDoHistorico(ListVendasLocalUseCase &useCase,
                                                                           QString vendaId);

} // namespace pdv
