#pragma once

#include "backend/schema/structs/sales_list_structs.h"
#include "core/venda/enums/tipo_venda.h"

#include <QDateTime>
#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class ListVendasLocalUseCase;

/// One page of the sales history from the local database, each sale as the screens' record, with the
/// counts and the paging of every matching sale. A failure is logged and thrown again.
[[nodiscard]] QCoro::Task<ListVendasOutputStruct>
vendaListVendasLocal(ListVendasLocalUseCase &useCase, std::optional<QDateTime> dataInicio,
                     std::optional<QDateTime> dataFim, std::optional<QString> search,
                     std::optional<TipoVenda> tipoVenda, bool finalizadas, bool canceladas, int offset);

} // namespace pdv
