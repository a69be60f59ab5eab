#pragma once

#include "pages/caixa/historico_encerramentos/historico_encerramentos_model.h"
#include "pages/caixa/visao_geral/visao_geral_model.h"

namespace pdv {

struct ScreenServices;

/// The closing history over the back office and the terminal's printers.
[[nodiscard]] HistoricoEncerramentosModel::Services historicoEncerramentosServices(Router &router,
                                                                                   const ScreenServices &screens);
/// The overview over the back office, the overview permission and the connectivity service.
[[nodiscard]] VisaoGeralModel::Services visaoGeralServices(Router &router, const ScreenServices &screens);
/// The home page's offer, at start, of a closing report that was never printed (oferecerFechamentoPendente);
/// nothing to offer without the dialogs or the local database.
[[nodiscard]] std::function<QCoro::Task<>()> ofertaFechamentoPendente(const ScreenServices &screens);

} // namespace pdv
