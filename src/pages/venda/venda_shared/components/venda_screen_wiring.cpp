/*
 * Binds the app's actions and dialogs into the callables a sale screen is given, so the screen
 * calls them without reaching for the router, database source or dialog host itself.
 * wireVendaScreen reads the services once and packs them into closures; actions and dialogs run
 * later, when the screen invokes a closure. The helpers above it supply the unsaved-items dialog,
 * the stream of menu changes and the calls that cancel a sale. Several closures hold references,
 * so the router and the dialog host must outlive the wiring.
 */
#include "pages/venda/venda_shared/components/venda_screen_wiring.h"

#include "app_kit/actions/venda_actions_context.h"
#include "app_kit/actions/venda_cancel_venda.h"
#include "app_kit/nav/screen_services.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"
#include "components/conta_venda/conta_venda_model.h"
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "components/search_client/search_client_model.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "pages/venda/sales_widgets/identify_venda/identify_venda_model.h"
#include "pages/venda/sales_widgets/product_inventory/product_inventory_model.h"
#include "pages/venda/venda_shared/components/venda_edit_calls.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/overlays/notifier.h"

#include <QUrl>

namespace pdv {

namespace {

// The operator's choice comes back through the two callbacks, not through this task: the bool from
// openOverModel is dropped, so completion only says that the dialog is gone.
QCoro::Task<> openVendaHasNewItemsToSave(DialogHost &dialogs, ActionFailureReporter &reporter,
                                         VendaScreenWiring::DialogChoice salvarESair,
                                         VendaScreenWiring::DialogChoice sairSemSalvar) {
    // Both callbacks have the same type, so swapping them would still compile; saving and leaving
    // goes first, leaving without saving second.
    auto *model = new HasNewItemsToSaveDialogModel(std::move(salvarESair), std::move(sairSemSalvar), reporter);
    const auto leitura = [](HasNewItemsToSaveDialogModel &) { return true; };
    QCoro::Task<bool> shown = openOverModel(
        dialogs, QUrl(QStringLiteral("qrc:/Pdv/components/has_new_items_to_save_dialog/HasNewItemsToSaveDialogWidget.qml")),
        model, leitura);
    (void)co_await std::move(shown);
}

// What a sale screen shows of the menu: its products and their groups.
const QSet<QString> kTabelasDoCardapio{QStringLiteral("produto"), QStringLiteral("grupo_produtos")};

// The database is checked once, at the call: if it is not initialized yet the caller gets an empty
// stream, and one opened later does not feed it. The check also comes before appDb() is touched.
Stream<QSet<QString>> cardapioAlterado(const AppDatabaseSource &databases) {
    if (!databases.isInitialized()) return {};
    return databases.appDb()->tableUpdates().where([](const QSet<QString> &tabelas) {
        // One table in common is enough: an update of {"produto", "venda"} passes, while {"venda"}
        // alone is dropped.
        return tabelas.intersects(kTabelasDoCardapio);
    });
}

// Each closure keeps its own copy of the context, since the calls are used after the function that
// built it has returned. The two authorization calls build a new dispatcher every time, so none is
// kept between checks.
VendaCancelCalls vendaCancelCalls(const VendaActionsContext &context) {
    VendaCancelCalls calls;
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
    return calls;
}

} // namespace

// Dereferences the dialogs and the database source at once, with no null check, which is why both
// must be set before the call.
VendaScreenWiring wireVendaScreen(Router &router, const ScreenServices &s, std::optional<bool> produtosAtivoLocal) {
    DialogHost &dialogs = *s.dialogs;
    const VendaActionsContext context{s.databaseSource, s.clock};
    const AppDatabaseSource &databases = *s.databaseSource;
    // The client form opens over the search that asks for it and hands the saved client back.
    const auto novoCliente = [&router, s]() { return abrirCadastroClienteRetorno(router, s, std::nullopt); };
    const SearchClientServices clientes{s.clock, s.scheduler, databases, dialogs, s.notifier, novoCliente};
    const ContaVendaServices conta = contaVendaServices(s);
    // A closure that captures this pointer shares ownership of the source and keeps it alive; one
    // that captures the plain reference does not.
    const std::shared_ptr<const AppDatabaseSource> source = s.databaseSource;
    ActionFailureReporter &reporter = s.notifier;
    // The values are matched to the struct's fields by position, so their order here must follow
    // the declaration: screen, menu, openConta, grupoProdutosList, cancel,
    // openHasNewItemsToSaveDialog.
    return VendaScreenWiring{
        VendaScreenServices{
            s.clock,
            s.scheduler,
            [clientes](VendaEntityStruct venda) { return openSearchClient(clientes, std::move(venda)); },
            [&dialogs](ProdutoEntityStruct produto) { return openProductInventory(dialogs, std::move(produto)); },
            vendaLeitorHabilitado(s),
            [&databases, produtosAtivoLocal](QString grupoId) {
                // The group listing and the single product lookup below get the same
                // produtosAtivoLocal, so both work under one filter setting. Changing it in one
                // place only would let them disagree about a product.
                return produtosListAction(databases, QString(), std::move(grupoId), true, produtosAtivoLocal);
            },
            makeVendaEditCalls(s),
            [source]() { return cardapioAlterado(*source); },
            [&databases, produtosAtivoLocal](QString produtoId) {
                return produtoAtivoAction(databases, std::move(produtoId), produtosAtivoLocal);
            },
        },
        FloatingSalesMenuServices{router, s.notifier,
                                  [&dialogs, &clock = s.clock, &reporter](VendaEntityStruct venda) {
                                      // The identify action and its services are built anew at
                                      // each opening, so no state is carried here from one sale to
                                      // the next.
                                      return openIdentifyVenda(
                                          dialogs, IdentifyVendaServices{identifyVendaAction(clock), reporter},
                                          std::move(venda));
                                  },
                                  &openHistoricoImpressoes},
        [&dialogs, conta](VendaEntityStruct venda) { return openContaVenda(dialogs, conta, std::move(venda)); },
        [source] { return grupoProdutosListAction(*source, QString(), true, true); },
        vendaCancelCalls(context),
        [&dialogs, &reporter](VendaScreenWiring::DialogChoice salvar, VendaScreenWiring::DialogChoice sair) {
            return openVendaHasNewItemsToSave(dialogs, reporter, std::move(salvar), std::move(sair));
        },
    };
}

} // namespace pdv
