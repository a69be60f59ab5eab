#pragma once

#include "components/nav_bar_sales/nav_bar_sales_model.h"
#include "components/floating_sales_menu/floating_sales_menu_model.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "pages/venda/venda_shared/helpers/venda_cancel_flow.h"

#include <functional>
#include <optional>

namespace pdv {

class Router;
struct ScreenServices;

/// What the counter and table screens are given alike over the app's actions and dialogs.
struct VendaScreenWiring {
    /// One of the unsaved-items dialog's ways out.
    using DialogChoice = std::function<QCoro::Task<>()>;

    VendaScreenServices screen;
    FloatingSalesMenuServices menu;
    NavBarSalesModel::OpenConta openConta;
    /// The active product groups that hold products, in their order.
    VendaScreenModel::GruposListing grupoProdutosList;
    /// Who may cancel is read afresh at each check: the profiles sync while the screen is open.
    VendaCancelCalls cancel;
    /// The unsaved-items dialog with its two ways out; completes when it is gone.
    std::function<QCoro::Task<>(DialogChoice salvarESair, DialogChoice sairSemSalvar)> openHasNewItemsToSaveDialog;
};

/// The services must have dialogs and the database source. A group's products are the active ones, also
/// filtered by ativoLocal when it is given.
[[nodiscard]] VendaScreenWiring wireVendaScreen(Router &router, const ScreenServices &services,
                                                std::optional<bool> produtosAtivoLocal);

} // namespace pdv
