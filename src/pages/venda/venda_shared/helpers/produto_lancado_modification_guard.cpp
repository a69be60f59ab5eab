/*
 * Decides whether a launched product line may still be changed and tells the operator when it may
 * not. The check is synchronous and shows nothing; the validating coroutine runs it first and
 * opens the error dialog only on refusal, so callers can await one bool before editing.
 */
#include "pages/venda/venda_shared/helpers/produto_lancado_modification_guard.h"

#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/domain/policies/can_modify_produto_lancado.h"
#include "ui/dialogs/dialog_host.h"

namespace pdv {

bool canModifyProdutoLancadoStruct(const ProdutoLancadoEntityStruct &produto) {
    try {
        // The mapping is inside the try as well, so a record that cannot be turned into an entity
        // reaches the fallback instead of throwing at the screen.
        return CanModifyProdutoLancado(ProdutoLancadoMapper::fromStruct(produto)).check();
    } catch (const std::exception &) {
        return !produto.lancadoPreviamente();
    }
}

QCoro::Task<> showCannotModifyPreviouslyLaunchedProductError(DialogHost &dialogs) {
    // The button only closes the dialog.
    const DialogAction ok = [](DialogCloser close) -> QCoro::Task<> {
        close();
        co_return;
    };
    QCoro::Task<> shown = dialogs.error(QStringLiteral("Não é possível alterar um produto lançado previamente."),
                                        QStringLiteral("Erro"), ok);
    co_await std::move(shown);
}

QCoro::Task<bool> validateCanModifyProdutoLancadoOrShowError(DialogHost &dialogs,
                                                             ProdutoLancadoEntityStruct produto) {
    if (canModifyProdutoLancadoStruct(produto)) co_return true;
    QCoro::Task<> shown = showCannotModifyPreviouslyLaunchedProductError(dialogs);
    co_await std::move(shown);
    co_return false;
}

} // namespace pdv
