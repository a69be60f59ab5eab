/*
 * Binds the editing calls of the sale screens to the app's actions and dialogs.
 * makeVendaEditCalls() builds the service bundles for the larger dialogs once and then fills a
 * VendaEditCalls with closures, each adding the clock, databases or bundle its action needs to the
 * arguments the screen passes. The screen model can thus edit a sale without knowing
 * ScreenServices.
 */
#include "pages/venda/venda_shared/components/venda_edit_calls.h"

#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/actions/venda_altera_preco_manualmente_action.h"
#include "app_kit/nav/screen_services.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/actions/venda_produto_actions.h"
#include "infrastructure/services/barcode/process_barcode_scan_use_case.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "pages/venda/sales_widgets/search_product/search_product_model.h"
#include "pages/venda/venda_shared/components/manual_price_dialog.h"
#include "shared/log/log_service.h"

namespace pdv {

bool vendaLeitorHabilitado(const ScreenServices &s) {
    // An unset std::function would throw when called, so it is answered first and without an error
    // in the log.
    if (!s.terminal.leitorHabilitado) return false;
    try {
        return s.terminal.leitorHabilitado();
    } catch (...) {
        // The preference only offers an extra way of input, so failing to read it must not stop
        // the sale screen.
        LogService::e(QStringLiteral("(VENDA): preferência do leitor indisponível"), std::current_exception());
        return false;
    }
}

VendaEditCalls makeVendaEditCalls(const ScreenServices &s) {
    DialogHost &dialogs = *s.dialogs;
    const Clock &clock = s.clock;
    const AppDatabaseSource &databases = s.databases;
    const ComplementsServices complementos{clock, dialogs, databases};
    const ModificaProdutoLancadoServices item{clock, s.scheduler, dialogs, s.notifier, s.prompter, s.usuarios, databases};
    // The reader preference is passed on as the function itself, not as its present value.
    const SearchProductServices busca{clock, s.scheduler, dialogs, databases, s.terminal.leitorHabilitado};

    VendaEditCalls calls;
    calls.dialogs = &dialogs;
    calls.notifier = &s.notifier;
    calls.scan = makeProcessBarcodeScanUseCase(clock);
    // Capturing a reference by reference binds to the object behind it, not to this function's
    // local name. The clock, the dialogs and the databases must therefore outlive the returned
    // calls.
    calls.addProduto = [&clock](VendaEntityStruct venda, ProdutoEntityStruct produto, UsuarioPdvEntityStruct usuario) {
        return vendaAddProdutoAction(clock, std::move(venda), std::move(produto), std::move(usuario));
    };
    calls.precoManual = [&dialogs](ProdutoEntityStruct produto) { return showManualPriceDialog(dialogs, std::move(produto)); };
    calls.alteraPreco = [&clock](VendaEntityStruct venda, QString linhaId, double preco) {
        return vendaAlteraPrecoManualmenteAction(clock, std::move(venda), std::move(linhaId), preco);
    };
    calls.alteraQuantidade = [&clock](VendaEntityStruct venda, QString linhaId, double quantidade) {
        return vendaModifyProdutoQuantity(clock, std::move(venda), std::move(linhaId), quantidade);
    };
    calls.gruposComplementos = [&databases](QString produtoId) {
        return grupoComplementosListAction(databases, QString(), true, std::move(produtoId));
    };
    // The bundle is a local of this function, so the closure keeps its own copy; the same holds
    // for item and busca below.
    calls.complementos = [complementos](ReadList<GrupoComplementosEntityStruct> grupos, VendaEntityStruct venda,
                                        ProdutoLancadoEntityStruct linha) {
        return openComplements(complementos, std::move(grupos), std::move(venda), std::move(linha));
    };
    calls.modificaLancado = [item](VendaEntityStruct venda, ProdutoLancadoEntityStruct linha) {
        return openModificaProdutoLancado(item, std::move(venda), std::move(linha));
    };
    calls.buscaProduto = [busca](VendaEditCalls::Launch lancar) { return openSearchProduct(busca, std::move(lancar)); };
    calls.produtosPorTexto = [&databases](QString texto) {
        return produtosListAction(databases, std::move(texto), std::nullopt, true, true);
    };
    calls.produtoPorEan = [&databases](QString ean) { return produtoPorEanAction(databases, std::move(ean)); };
    return calls;
}

} // namespace pdv
