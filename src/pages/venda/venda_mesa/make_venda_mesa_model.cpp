/*
 * Builds the table screen's model for the router. The storage actions are bound to a context of
 * database source and clock, while the product groups, the authorisation, the cancelling and the
 * unsaved-items dialog come from the wiring shared with the counter. The table is read through a
 * watch made in two steps: watchMesa settles the location and the cache for a table id, and the
 * function it returns runs the watch with a listener.
 */
#include "app_kit/actions/mesa_get_byid.h"
#include "app_kit/actions/mesa_has_new_items_to_save.h"
#include "app_kit/actions/mesa_on_back_to_mesas_without_save.h"
#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/actions/mesa_release_lock.h"
#include "app_kit/actions/save_mesa_block.h"
#include "app_kit/actions/venda_actions_context.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "pages/venda/venda_shared/components/venda_screen_wiring.h"

namespace pdv {

namespace {

// The cache object travels with the watch so that it lives as long as the watch runs.
QCoro::Task<> watchVendaMesa(std::shared_ptr<GetCachedVendaMesa> cache, VendaActionsContext context,
                             PersistenceLocation location, QString mesaId, VendaMesaCalls::Listener listener) {
    // The parameters are taken by value and fetch is a named local, so they all stay in the
    // coroutine's frame until the watch ends. References to the caller's values could dangle at
    // the first suspension.
    const GetCachedVendaMesa::Fetch fetch = [context, mesaId] { return mesaGetByid(context, mesaId); };
    QCoro::Task<> watching = cache->watch(fetch, location, mesaId, std::move(listener));
    co_await std::move(watching);
}

VendaMesaCalls vendaMesaCalls(Router &router, const VendaActionsContext &context, const VendaScreenWiring &wiring) {
    VendaMesaCalls calls;
    calls.grupoProdutosList = wiring.grupoProdutosList;
    calls.watchMesa = [context](QString mesaId) -> VendaMesaCalls::MesaWatch {
        // Location and cache are settled once per watch, so running the returned function again
        // uses the same cache object.
        const PersistenceLocation location = localizacaoPorAmbiente();
        std::shared_ptr<GetCachedVendaMesa> cache = makeCachedVendaMesa(context.databases, context.clock);
        return [cache, context, location, mesaId](VendaMesaCalls::Listener listener) {
            return watchVendaMesa(cache, context, location, mesaId, std::move(listener));
        };
    };
    calls.mesaOnSaveMesa = [context](VendaEntityStruct venda) { return mesaOnSaveMesa(context, std::move(venda)); };
    calls.mesaHasNewItemsToSave = [context](VendaEntityStruct venda) {
        return mesaHasNewItemsToSave(context, std::move(venda));
    };
    calls.mesaOnBackToMesasWithoutSave = [context](VendaEntityStruct venda) {
        return mesaOnBackToMesasWithoutSave(context, std::move(venda));
    };
    // The router is captured by reference, unlike the context, so it must outlive these calls.
    calls.saveMesaBlock = [context, &router](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario) {
        return saveMesaBlock(context, router, std::move(venda), std::move(usuario));
    };
    // The three cancelling calls are separate fields here, where the counter keeps them together
    // in one cancel member.
    calls.authorize = wiring.cancel.authorize;
    calls.authorizeByPassword = wiring.cancel.authorizeByPassword;
    calls.vendaCancelVenda = wiring.cancel.vendaCancelVenda;
    calls.openHasNewItemsToSaveDialog = wiring.openHasNewItemsToSaveDialog;
    calls.releaseMesaLock = [context](QString mesaId) { return mesaReleaseLock(context, std::move(mesaId)); };
    return calls;
}

} // namespace

std::unique_ptr<VendaMesaModel> makeVendaMesaModel(Router &router, const ScreenServices &s, VendaMesaParams params) {
    // Checked before the first use: the context takes the database source and the services
    // dereference the dialogs.
    if (!s.dialogs || !s.databaseSource) {
        throw RouteBuildError(QStringLiteral("a tela da mesa precisa das caixas de diálogo e do banco de dados"));
    }
    const VendaActionsContext context{s.databaseSource, s.clock};
    // The table's product lists leave ativoLocal unfiltered; the counter's keep to it.
    VendaScreenWiring wiring = wireVendaScreen(router, s, std::nullopt);
    // Reads the groups, the cancelling calls and the dialog from the wiring, so it runs before the
    // services move the other parts out.
    VendaMesaCalls calls = vendaMesaCalls(router, context, wiring);
    VendaMesaServices services{std::move(wiring.screen), *s.dialogs,           s.notifier,
                               s.prompter,               router,               std::move(calls),
                               std::move(wiring.menu),   std::move(wiring.openConta)};
    return std::make_unique<VendaMesaModel>(std::move(services), std::move(params));
}

} // namespace pdv
