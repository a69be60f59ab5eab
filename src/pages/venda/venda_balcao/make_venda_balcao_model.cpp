#include "app_kit/actions/balcao_create_new_venda.h"
#include "app_kit/actions/balcao_has_new_items_to_save.h"
#include "app_kit/actions/balcao_recupera_venda_nao_finalizada.h"
#include "app_kit/actions/venda_cancel_venda.h"
#include "app_kit/actions/venda_upsert_venda.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_opener.h"
#include "pages/pagamento/pagamento_inicio/real_pagamento_inicio_dialogs.h"
#include "pages/venda/sales_widgets/conta_venda/conta_venda_model.h"
#include "pages/venda/sales_widgets/product_inventory/product_inventory_model.h"
#include "pages/venda/sales_widgets/search_client/search_client_model.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"
#include "pages/venda/venda_shared/components/venda_edit_calls.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/overlays/notifier.h"

#include <QUrl>

namespace pdv {

namespace {

QCoro::Task<> openBalcaoHasNewItemsToSave(DialogHost &dialogs, ActionFailureReporter &reporter,
                                          VendaBalcaoCalls::DialogChoice salvarESair,
                                          VendaBalcaoCalls::DialogChoice sairSemSalvar) {
    auto *model = new HasNewItemsToSaveDialogModel(std::move(salvarESair), std::move(sairSemSalvar), reporter);
    const auto leitura = [](HasNewItemsToSaveDialogModel &) { return true; };
    QCoro::Task<bool> shown = openOverModel(
        dialogs, QUrl(QStringLiteral("qrc:/Pdv/components/has_new_items_to_save_dialog/HasNewItemsToSaveDialogWidget.qml")),
        model, leitura);
    (void)co_await std::move(shown);
}

VendaBalcaoCalls vendaBalcaoCalls(DialogHost &dialogs, ActionFailureReporter &reporter, const VendaActionsContext &context) {
    VendaBalcaoCalls calls;
    const std::shared_ptr<const AppDatabaseSource> databases = context.databases;
    calls.grupoProdutosList = [databases] { return grupoProdutosListAction(*databases, QString(), true, true); };
    calls.recuperaVendaNaoFinalizada = [context] { return balcaoRecuperaVendaNaoFinalizada(context); };
    calls.createNewVenda = [context](UsuarioPdvEntityStruct usuario) {
        return balcaoCreateNewVenda(context, std::move(usuario));
    };
    calls.hasNewItemsToSave = [context](VendaEntityStruct venda) { return balcaoHasNewItemsToSave(context, std::move(venda)); };
    calls.upsertVenda = [context](VendaEntityStruct venda) { return vendaUpsertVenda(context, std::move(venda)); };
    // Who may cancel is read afresh at each check: the profiles sync while the screen is open.
    calls.cancel.authorize = [context](const UsuarioPdvEntity &usuario) {
        return makeCancelaVendaDispatcher(context.databases, context.clock)->authorize(usuario);
    };
    calls.cancel.authorizeByPassword = [context](QString password) {
        const std::shared_ptr<CancelaVendaDispatcher> dispatcher = makeCancelaVendaDispatcher(context.databases, context.clock);
        return dispatcher->authorizeByPassword(std::move(password));
    };
    calls.cancel.vendaCancelVenda = [context](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario,
                                              std::optional<QString> motivo) {
        return vendaCancelVenda(context, std::move(venda), std::move(usuario), std::move(motivo));
    };
    calls.openHasNewItemsToSaveDialog = [&dialogs, &reporter](VendaBalcaoCalls::DialogChoice salvar,
                                                              VendaBalcaoCalls::DialogChoice sair) {
        return openBalcaoHasNewItemsToSave(dialogs, reporter, std::move(salvar), std::move(sair));
    };
    return calls;
}

} // namespace

std::unique_ptr<VendaBalcaoModel> makeVendaBalcaoModel(Router &router, const ScreenServices &s, VendaBalcaoParams params) {
    if (!s.dialogs || !s.databaseSource) {
        throw RouteBuildError(QStringLiteral("a tela do balcão precisa das caixas de diálogo e do banco de dados"));
    }
    DialogHost &dialogs = *s.dialogs;
    const VendaActionsContext context{s.databaseSource, s.clock};
    const AppDatabaseSource &databases = *s.databaseSource;
    const auto novoCliente = [&router, s]() { return abrirCadastroClienteRetorno(router, s, std::nullopt); };
    const SearchClientServices clientes{s.clock, s.scheduler, databases, dialogs, s.notifier, novoCliente};
    VendaScreenServices screen{
        s.clock,
        s.scheduler,
        [clientes](VendaEntityStruct venda) { return openSearchClient(clientes, std::move(venda)); },
        [&dialogs](ProdutoEntityStruct produto) { return openProductInventory(dialogs, std::move(produto)); },
        vendaLeitorHabilitado(),
        [&databases](QString grupoId) { return produtosListAction(databases, QString(), std::move(grupoId), true, true); },
        makeVendaEditCalls(s),
    };
    const ContaVendaServices conta = contaVendaServices(s);
    VendaBalcaoServices services{std::move(screen),
                                 dialogs,
                                 s.notifier,
                                 s.prompter,
                                 router,
                                 vendaBalcaoCalls(dialogs, s.notifier, context),
                                 FloatingSalesMenuServices{router, s.notifier,
                                                           floatingSalesMenuIdentify(dialogs, s.clock, s.notifier)},
                                 [&dialogs, conta](VendaEntityStruct venda) {
                                     return openContaVenda(dialogs, conta, std::move(venda));
                                 }};
    return std::make_unique<VendaBalcaoModel>(std::move(services), std::move(params));
}

} // namespace pdv
