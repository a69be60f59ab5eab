/*
 * Builds the counter screen's model for the router. It wires the parts the counter shares with the
 * table screen and binds the storage actions to a context made of the database source and the
 * clock. The resulting calls are packed with the screen's services and the route's parameters and
 * moved into the model.
 */
#include "app_kit/actions/balcao_create_new_venda.h"
#include "app_kit/actions/balcao_has_new_items_to_save.h"
#include "app_kit/actions/balcao_recupera_venda_nao_finalizada.h"
#include "app_kit/actions/venda_actions_context.h"
#include "app_kit/actions/venda_upsert_venda.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"
#include "pages/venda/venda_shared/components/venda_screen_wiring.h"

namespace pdv {

namespace {

// Each lambda holds its own copy of the context, so the calls stay usable after this function and
// its caller have returned.
VendaBalcaoCalls vendaBalcaoCalls(const VendaActionsContext &context, const VendaScreenWiring &wiring) {
    VendaBalcaoCalls calls;
    calls.grupoProdutosList = wiring.grupoProdutosList;
    calls.recuperaVendaNaoFinalizada = [context] { return balcaoRecuperaVendaNaoFinalizada(context); };
    calls.createNewVenda = [context](UsuarioPdvEntityStruct usuario) {
        return balcaoCreateNewVenda(context, std::move(usuario));
    };
    calls.hasNewItemsToSave = [context](VendaEntityStruct venda) { return balcaoHasNewItemsToSave(context, std::move(venda)); };
    calls.upsertVenda = [context](VendaEntityStruct venda) { return vendaUpsertVenda(context, std::move(venda)); };
    calls.cancel = wiring.cancel;
    calls.openHasNewItemsToSaveDialog = wiring.openHasNewItemsToSaveDialog;
    return calls;
}

} // namespace

std::unique_ptr<VendaBalcaoModel> makeVendaBalcaoModel(Router &router, const ScreenServices &s, VendaBalcaoParams params) {
    // The dialogs are dereferenced for the services and the database source goes into the context,
    // so a missing one ends the build before anything is wired.
    if (!s.dialogs || !s.databaseSource) {
        throw RouteBuildError(QStringLiteral("a tela do balcão precisa das caixas de diálogo e do banco de dados"));
    }
    const VendaActionsContext context{s.databaseSource, s.clock};
    // The counter's product lists keep to ativoLocal; the table's leave it unfiltered.
    VendaScreenWiring wiring = wireVendaScreen(router, s, true);
    // Must come before the services are put together: it reads from the wiring, whose screen, menu
    // and openConta are moved out there.
    VendaBalcaoCalls calls = vendaBalcaoCalls(context, wiring);
    VendaBalcaoServices services{std::move(wiring.screen), *s.dialogs,           s.notifier,
                                 s.prompter,               router,               std::move(calls),
                                 std::move(wiring.menu),   std::move(wiring.openConta)};
    return std::make_unique<VendaBalcaoModel>(std::move(services), std::move(params));
}

} // namespace pdv
