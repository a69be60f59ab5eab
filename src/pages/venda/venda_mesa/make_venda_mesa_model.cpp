#include "app_kit/actions/mesa_get_byid.h"
#include "app_kit/actions/mesa_has_new_items_to_save.h"
#include "app_kit/actions/mesa_on_back_to_mesas_without_save.h"
#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/actions/save_mesa_block.h"
#include "app_kit/actions/venda_cancel_venda.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_opener.h"
#include "pages/pagamento/pagamento_inicio/real_pagamento_inicio_dialogs.h"
#include "pages/venda/sales_widgets/conta_venda/conta_venda_model.h"
#include "pages/venda/sales_widgets/product_inventory/product_inventory_model.h"
#include "pages/venda/sales_widgets/search_client/search_client_model.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "pages/venda/venda_shared/components/venda_edit_calls.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/overlays/notifier.h"

#include <QUrl>

namespace pdv {

namespace {

// The cache object travels with the watch so that it lives as long as the watch runs.
QCoro::Task<> watchVendaMesa(std::shared_ptr<GetCachedVendaMesa> cache, VendaActionsContext context,
                             PersistenceLocation location, QString mesaId, VendaMesaCalls::Listener listener) {
    const GetCachedVendaMesa::Fetch fetch = [context, mesaId] { return mesaGetByid(context, mesaId); };
    QCoro::Task<> watching = cache->watch(fetch, location, mesaId, std::move(listener));
    co_await std::move(watching);
}

QCoro::Task<> openHasNewItemsToSave(DialogHost &dialogs, ActionFailureReporter &reporter,
                                    VendaMesaCalls::DialogChoice salvarESair, VendaMesaCalls::DialogChoice sairSemSalvar) {
    auto *model = new HasNewItemsToSaveDialogModel(std::move(salvarESair), std::move(sairSemSalvar), reporter);
    const auto leitura = [](HasNewItemsToSaveDialogModel &) { return true; };
    QCoro::Task<bool> shown = openOverModel(
        dialogs, QUrl(QStringLiteral("qrc:/Pdv/components/has_new_items_to_save_dialog/HasNewItemsToSaveDialogWidget.qml")),
        model, leitura);
    (void)co_await std::move(shown);
}

VendaMesaCalls vendaMesaCalls(Router &router, DialogHost &dialogs, ActionFailureReporter &reporter,
                              const VendaActionsContext &context) {
    VendaMesaCalls calls;
    const std::shared_ptr<const AppDatabaseSource> databases = context.databases;
    calls.grupoProdutosList = [databases] {
        return grupoProdutosListAction(*databases, QString(), true, true);
    };
    calls.watchMesa = [context](QString mesaId) -> VendaMesaCalls::MesaWatch {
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
    calls.saveMesaBlock = [context, &router](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario) {
        return saveMesaBlock(context, router, std::move(venda), std::move(usuario));
    };
    // Who may cancel is read afresh at each check: the profiles sync while the screen is open.
    calls.authorize = [context](const UsuarioPdvEntity &usuario) {
        return makeCancelaVendaDispatcher(context.databases, context.clock)->authorize(usuario);
    };
    calls.authorizeByPassword = [context](QString password) {
        const std::shared_ptr<CancelaVendaDispatcher> dispatcher = makeCancelaVendaDispatcher(context.databases, context.clock);
        return dispatcher->authorizeByPassword(std::move(password));
    };
    calls.vendaCancelVenda = [context](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario,
                                       std::optional<QString> motivo) {
        return vendaCancelVenda(context, std::move(venda), std::move(usuario), std::move(motivo));
    };
    calls.openHasNewItemsToSaveDialog = [&dialogs, &reporter](VendaMesaCalls::DialogChoice salvar,
                                                              VendaMesaCalls::DialogChoice sair) {
        return openHasNewItemsToSave(dialogs, reporter, std::move(salvar), std::move(sair));
    };
    return calls;
}

} // namespace

std::unique_ptr<VendaMesaModel> makeVendaMesaModel(Router &router, const ScreenServices &s, VendaMesaParams params) {
    if (!s.dialogs || !s.databaseSource) {
        throw RouteBuildError(QStringLiteral("a tela da mesa precisa das caixas de diálogo e do banco de dados"));
    }
    DialogHost &dialogs = *s.dialogs;
    const VendaActionsContext context{s.databaseSource, s.clock};
    const AppDatabaseSource &databases = *s.databaseSource;
    // The client form opens over the search that asks for it and hands the saved client back.
    const auto novoCliente = [&router, s]() { return abrirCadastroClienteRetorno(router, s, std::nullopt); };
    const SearchClientServices clientes{s.clock, s.scheduler, databases, dialogs, s.notifier, novoCliente};
    VendaScreenServices screen{
        s.clock,
        s.scheduler,
        [clientes](VendaEntityStruct venda) { return openSearchClient(clientes, std::move(venda)); },
        [&dialogs](ProdutoEntityStruct produto) { return openProductInventory(dialogs, std::move(produto)); },
        vendaLeitorHabilitado(),
        [&databases](QString grupoId) {
            return produtosListAction(databases, QString(), std::move(grupoId), true, std::nullopt);
        },
        makeVendaEditCalls(s),
    };
    const ContaVendaServices conta = contaVendaServices(s);
    VendaMesaServices services{std::move(screen),
                               dialogs,
                               s.notifier,
                               s.prompter,
                               router,
                               vendaMesaCalls(router, dialogs, s.notifier, context),
                               FloatingSalesMenuServices{router, s.notifier,
                                                         floatingSalesMenuIdentify(dialogs, s.clock, s.notifier)},
                               [&dialogs, conta](VendaEntityStruct venda) {
                                   return openContaVenda(dialogs, conta, std::move(venda));
                               }};
    return std::make_unique<VendaMesaModel>(std::move(services), std::move(params));
}

} // namespace pdv
