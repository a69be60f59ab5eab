/*
 * Checks the sale type, the connectivity and the sharing preference in that order, so the
 * preference is read only for an offline sale that isn't a counter sale, and waits for the notice
 * before returning empty.
 */
#include "pages/pagamento/pagamento_inicio/table_operation_guard.h"

#include "core/shared/application/connectivity.h"
#include "ui/dialogs/dialog_host.h"

namespace pdv {

QCoro::Task<std::optional<bool>> canPerformTableOperation(DialogHost &dialogs, TipoVenda tipoVenda,
                                                          TableOperationState state) {
    if (tipoVenda == TipoVenda::balcao) co_return true;
    const bool online = state.connectivity().isOnline();
    if (online) co_return true;
    if (!state.compartilharMesas()) co_return true;
    QCoro::Task<> notice = dialogs.cantProceedMesaOp();
    co_await std::move(notice);
    co_return std::nullopt;
}

} // namespace pdv
