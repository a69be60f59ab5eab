#pragma once

#include <qcorotask.h>

namespace pdv {

class DialogHost;
class ProdutoLancadoEntityStruct;

/// Whether the screens may change the line: only one not launched previously, as the domain reads the
/// record; a record the domain refuses is judged by its own flag (absent counts as not set).
[[nodiscard]] bool canModifyProdutoLancadoStruct(const ProdutoLancadoEntityStruct &produto);

/// The error dialog "Não é possível alterar um produto lançado previamente."; completes once it has
/// closed.
[[nodiscard]] QCoro::Task<> showCannotModifyPreviouslyLaunchedProductError(DialogHost &dialogs);

/// True at once when the line may change; otherwise the error dialog, then false once it has closed.
[[nodiscard]] QCoro::Task<bool> validateCanModifyProdutoLancadoOrShowError(DialogHost &dialogs,
                                                                           ProdutoLancadoEntityStruct produto);

} // namespace pdv
