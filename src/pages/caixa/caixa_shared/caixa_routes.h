#pragma once

#include "app_kit/nav/ff_route.h"

namespace pdv {

// The cash register's routes, each with its use cases built as the page opens. Without the screens'
// services (dialogs above all) they keep the placeholder page.

/// "MeuCaixa", "/meuCaixa": the open operation's movements, for `usuarioPdv`.
[[nodiscard]] FFRoute meuCaixaRoute();
/// "EncerramentoPage", "/encerramentoPage": the closing, by `responsavel`.
[[nodiscard]] FFRoute encerramentoPageRoute();
/// "encerraCaixa", "/encerraCaixa": the fixed closing card.
[[nodiscard]] FFRoute encerraCaixaRoute();

} // namespace pdv
