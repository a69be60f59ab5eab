/*
 * Builds the list of routes that the router searches: an entry ties a name and a path to a builder
 * that turns navigation parameters into a QML file and a model. Small readers pull typed values
 * out of the parameters into a struct, which `route` wraps in a RoutePageModel for the shared
 * placeholder page; PinPass alone has its own QML file and model. No parameter is read while the
 * table is made. The readers run when a page is built, and a missing mandatory value surfaces then
 * as a RouteBuildError.
 */
#include "app_kit/nav/ff_route.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "ui/gate/pin_pass_model.h"

namespace pdv {

namespace route_table_impl {

// The lambda copies `name`, `page` and `read` because the entry is used after this call's
// references are gone. `read` runs at each build, so two visits to one path get separate structs.
// The std::any keeps the struct's exact type: for a route using `cadastroList`, an any_cast must
// name CadastroListParams or it fails.
template <class Read>
FFRoute route(const QString &name, const QString &path, const QString &page, Read read) {
    return {name, path, [name, page, read](const FFParameters &parameters) {
                return BuiltPage{kPlaceholderPage.toString(),
                                 std::make_unique<RoutePageModel>(name, page, std::any(read(parameters)))};
            }};
}

// Stores a NoPageParams rather than an empty std::any, so the model of a page without parameters
// still holds a typed value. Parameters sent to such a route are ignored.
FFRoute plainRoute(const QString &name, const QString &path, const QString &page) {
    return route(name, path, page, [](const FFParameters &) { return NoPageParams{}; });
}

// Folds absent into false, so the page can't tell an unsent key from one sent as false. Entries
// that must keep the difference call getParam<bool> directly and pass the optional on, as
// CadastrarProduto does with isEditing.
bool flag(const FFParameters &p, const QString &name) {
    return p.getParam<bool>(name).value_or(false);
}

OptionalUsuario usuario(const FFParameters &p, const QString &name) {
    return p.getParam<UsuarioPdvEntityStruct>(name);
}

// Takes the optional by value so that its content can be moved out. Only absence is refused: a
// value that is present passes whatever it is. `name` serves the error message alone and has to
// repeat the key used for the read.
template <class T>
T required(std::optional<T> value, const QString &name) {
    if (!value) throw RouteBuildError(QStringLiteral("falta o parâmetro obrigatório %1").arg(name));
    return std::move(*value);
}

// Callbacks come from the extras, since a function can't be written in a query string. Both an
// absent key and an empty function are refused here, as an empty one would otherwise fail only
// when the page called it. A bare /pinPass location without extras therefore throws.
template <class F>
F requiredCallback(const FFParameters &p, const QString &name) {
    std::optional<F> callback = p.getExtra<F>(name);
    if (!callback || !*callback) throw RouteBuildError(QStringLiteral("falta o parâmetro obrigatório %1").arg(name));
    return std::move(*callback);
}

// The braces fill CadastroListParams by position, and the last two values have the same type:
// swapping usuarioPdv and usuarioPdvAcesso would still compile and silently exchange the two
// users.
CadastroListParams cadastroList(const FFParameters &p) {
    return {flag(p, QStringLiteral("hasNewItem")), usuario(p, QStringLiteral("usuarioPdv")),
            usuario(p, QStringLiteral("usuarioPdvAcesso"))};
}

UsuarioAcessoParams usuarioAcesso(const FFParameters &p) {
    return {usuario(p, QStringLiteral("usuarioPdv")), usuario(p, QStringLiteral("usuarioPdvAcesso"))};
}

UsuarioPdvParams usuarioPdv(const FFParameters &p) {
    return {usuario(p, QStringLiteral("usuarioPdv"))};
}

// Nothing is read, so the root route gives a fixed false where the HomePage entry uses fromLogin.
// Opening "/?fromLogin=true" still yields false; the flag takes effect only through /homePage.
HomePageParams home(const FFParameters &) {
    return {false};
}

} // namespace route_table_impl

// The router compares names and paths exactly, case included, and takes the first match, so both
// must be unique in the list. A path can't be derived from its name: resumoCaixa lives at
// /resumo-caixa and Impressoras-config at /impressoras-configura.
std::vector<FFRoute> createRoutes() {
    using namespace route_table_impl;
    std::vector<FFRoute> routes;
    // Equals the number of entries pushed below, so the vector allocates once. A route added
    // without raising it costs a reallocation and nothing else.
    routes.reserve(43);
    // The router falls back to "/" for a path it does not know and goes there when it can't pop,
    // so without this entry those navigations would have no page to show.
    routes.push_back(route(QStringLiteral("_initialize"), QStringLiteral("/"), QStringLiteral("HomePageWidget"), home));
    routes.push_back(plainRoute(QStringLiteral("Conexao"), QStringLiteral("/conexao"), QStringLiteral("ConexaoWidget")));
    routes.push_back(route(QStringLiteral("CadastroClientes"), QStringLiteral("/cadastroClientes"), QStringLiteral("CadastroClientesWidget"), cadastroList));
    routes.push_back(plainRoute(QStringLiteral("Vendas-Impressoes"), QStringLiteral("/vendas-impressoes"), QStringLiteral("VendasImpressoesWidget")));
    routes.push_back(route(QStringLiteral("MeuCaixa"), QStringLiteral("/meuCaixa"), QStringLiteral("MeuCaixaWidget"), usuarioPdv));
    // This page's user travels under the key responsavel, so the shared `usuarioPdv` reader can't
    // serve here: it would look up another key and give an empty user.
    routes.push_back(route(QStringLiteral("EncerramentoPage"), QStringLiteral("/encerramentoPage"), QStringLiteral("EncerramentoPageWidget"),
                           [](const FFParameters &p) { return ResponsavelParams{usuario(p, QStringLiteral("responsavel"))}; }));
    routes.push_back(plainRoute(QStringLiteral("HistoricoEncerramentos"), QStringLiteral("/historicoEncerramentos"),
                                QStringLiteral("HistoricoEncerramentosWidget")));
    routes.push_back(plainRoute(QStringLiteral("Onboarding"), QStringLiteral("/onboarding"), QStringLiteral("OnboardingWidget")));
    routes.push_back(route(QStringLiteral("VisaoGeral"), QStringLiteral("/visaoGeral"), QStringLiteral("VisaoGeralWidget"), usuarioPdv));
    routes.push_back(plainRoute(QStringLiteral("TesteCadastrarProduto2"), QStringLiteral("/testeCadastrarProduto2"),
                                QStringLiteral("TesteCadastrarProduto2Widget")));
    routes.push_back(plainRoute(QStringLiteral("Manutencao"), QStringLiteral("/manutencao"), QStringLiteral("ManutencaoWidget")));
    routes.push_back(route(QStringLiteral("CadastrarProduto"), QStringLiteral("/cadastrarProduto"), QStringLiteral("CadastrarProdutoWidget"),
                           [](const FFParameters &p) {
                               return CadastrarProdutoParams{p.getParam<ProdutoEntityStruct>(QStringLiteral("fromEdition")),
                                                             p.getParam<bool>(QStringLiteral("isEditing")),
                                                             usuario(p, QStringLiteral("usuarioPdv")),
                                                             usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(plainRoute(QStringLiteral("Vendas"), QStringLiteral("/vendas"), QStringLiteral("VendasWidget")));
    routes.push_back(route(QStringLiteral("CadastroProdutos"), QStringLiteral("/cadastroProdutos"), QStringLiteral("CadastroProdutosWidget"),
                           [](const FFParameters &p) {
                               return CadastroProdutosParams{p.getParam<QString>(QStringLiteral("pesquisa")),
                                                             flag(p, QStringLiteral("hasNewItem")), usuario(p, QStringLiteral("usuarioPdv")),
                                                             usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(route(QStringLiteral("Cadastros"), QStringLiteral("/cadastros"), QStringLiteral("CadastrosWidget"), usuarioAcesso));
    routes.push_back(plainRoute(QStringLiteral("Configurar"), QStringLiteral("/configurar"), QStringLiteral("ConfigurarWidget")));
    routes.push_back(route(QStringLiteral("CadastroUsuarios"), QStringLiteral("/cadastroUsuarios"), QStringLiteral("CadastroUsuariosWidget"), cadastroList));
    routes.push_back(plainRoute(QStringLiteral("resumoCaixa"), QStringLiteral("/resumo-caixa"), QStringLiteral("ResumoCaixaWidget")));
    routes.push_back(plainRoute(QStringLiteral("CadastrarProdutoSimples"), QStringLiteral("/cadastrarProdutoSimples"),
                                QStringLiteral("CadastrarProdutoSimplesWidget")));
    routes.push_back(route(QStringLiteral("HistoricoVendas"), QStringLiteral("/historicoVendas"), QStringLiteral("HistoricoVendasWidget"),
                           [](const FFParameters &p) {
                               // parseProtectedRenderType receives the optional itself, so the
                               // case of an unsent passwordInputStrategy is settled inside that
                               // function and not here.
                               return HistoricoVendasParams{
                                   p.getParam<TipoVenda>(QStringLiteral("tipoVenda")),
                                   p.getParam<VendaEntityStruct>(QStringLiteral("vendaContext")), usuario(p, QStringLiteral("usuarioPdv")),
                                   usuario(p, QStringLiteral("usuarioPdvAcesso")),
                                   parseProtectedRenderType(p.getParam<QString>(QStringLiteral("passwordInputStrategy")))};
                           }));
    routes.push_back(route(QStringLiteral("CadastrarNovoGrupo"), QStringLiteral("/cadastrarNovoGrupo"), QStringLiteral("CadastrarNovoGrupoWidget"),
                           [](const FFParameters &p) {
                               // Here isEditing arrives as a plain bool, false when unsent,
                               // whereas the editing routes below pass the optional. The record's
                               // key is fromEditing, while products and clients use fromEdition; a
                               // caller that mixes them up gets an empty optional and no error.
                               return CadastrarNovoGrupoParams{
                                   flag(p, QStringLiteral("isEditing")), p.getParam<GrupoProdutoEntityStruct>(QStringLiteral("fromEditing")),
                                   usuario(p, QStringLiteral("usuarioPdv")), usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(route(QStringLiteral("CadastrarNovoCliente"), QStringLiteral("/cadastrarNovoCliente"), QStringLiteral("CadastrarNovoClienteWidget"),
                           [](const FFParameters &p) {
                               // The third value is fixed at false and no key can change it. It
                               // must keep its place, since the struct is filled by position and
                               // the two users follow it.
                               return CadastrarNovoClienteParams{p.getParam<ClienteEntityStruct>(QStringLiteral("fromEdition")),
                                                                 p.getParam<bool>(QStringLiteral("isEditing")), false,
                                                                 usuario(p, QStringLiteral("usuarioPdv")),
                                                                 usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(plainRoute(QStringLiteral("Impressoras"), QStringLiteral("/impressoras"), QStringLiteral("ImpressorasWidget")));
    routes.push_back(plainRoute(QStringLiteral("encerraCaixa"), QStringLiteral("/encerraCaixa"), QStringLiteral("EncerraCaixaWidget")));
    routes.push_back(route(QStringLiteral("impressora_com_configuracoes"), QStringLiteral("/paginas-futuras/impressora-config"),
                           QStringLiteral("ImpressoraComConfiguracoesWidget"), [](const FFParameters &p) {
                               return ImpressoraComConfiguracoesParams{
                                   p.getParam<ImpressoraEntityStruct>(QStringLiteral("editImpressora"))};
                           }));
    routes.push_back(route(QStringLiteral("CadastrarNovoUsuario"), QStringLiteral("/cadastrarNovoUsuario"), QStringLiteral("CadastrarNovoUsuarioWidget"),
                           [](const FFParameters &p) {
                               // Three of the four values are users of the same type, told apart
                               // by position alone: fromEdition, then usuarioPdv, then
                               // usuarioPdvAcesso. The order has to follow the struct's.
                               return CadastrarNovoUsuarioParams{p.getParam<bool>(QStringLiteral("isEditing")),
                                                                 usuario(p, QStringLiteral("fromEdition")),
                                                                 usuario(p, QStringLiteral("usuarioPdv")),
                                                                 usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(route(QStringLiteral("CadastroGrupoComplementos"), QStringLiteral("/cadastroGrupoComplementos"),
                           QStringLiteral("CadastroGrupoComplementosWidget"), cadastroList));
    routes.push_back(route(QStringLiteral("CadastrarNovoGrupoComplementos"), QStringLiteral("/cadastrarNovoGrupoComplementos"),
                           QStringLiteral("CadastrarNovoGrupoComplementosWidget"), [](const FFParameters &p) {
                               return CadastrarNovoGrupoComplementosParams{
                                   p.getParam<bool>(QStringLiteral("isEditing")),
                                   p.getParam<GrupoComplementosEntityStruct>(QStringLiteral("fromEditing")),
                                   usuario(p, QStringLiteral("usuarioPdv")), usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(route(QStringLiteral("CadastroComplementos"), QStringLiteral("/cadastroComplementos"), QStringLiteral("CadastroComplementosWidget"),
                           cadastroList));
    routes.push_back(route(QStringLiteral("CadastroNovoComplemento"), QStringLiteral("/cadastroNovoComplemento"),
                           QStringLiteral("CadastroNovoComplementoWidget"), [](const FFParameters &p) {
                               return CadastroNovoComplementoParams{
                                   p.getParam<bool>(QStringLiteral("isEditing")),
                                   p.getParam<ComplementoEntityStruct>(QStringLiteral("fromEditing")),
                                   usuario(p, QStringLiteral("usuarioPdv")), usuario(p, QStringLiteral("usuarioPdvAcesso"))};
                           }));
    routes.push_back(route(QStringLiteral("ConfirmacaoVendaPage"), QStringLiteral("/confirmacaoVendaPage"), QStringLiteral("ConfirmacaoVendaPageWidget"),
                           [](const FFParameters &p) {
                               return ConfirmacaoVendaPageParams{usuario(p, QStringLiteral("responsavel")),
                                                                 p.getParam<TipoVenda>(QStringLiteral("tipoVenda"))};
                           }));
    routes.push_back(plainRoute(QStringLiteral("PagamentoDivide"), QStringLiteral("/pagamentoDivide"), QStringLiteral("PagamentoDivideWidget")));
    routes.push_back(route(QStringLiteral("PagamentoInicio"), QStringLiteral("/pagamentoInicio"), QStringLiteral("PagamentoInicioWidget"),
                           [](const FFParameters &p) {
                               auto notification = p.getParam<NotificationInfoStruct>(QStringLiteral("notification"));
                               auto venda = p.getParam<VendaEntityStruct>(QStringLiteral("vendaContextParameter"));
                               // The sale type is the one mandatory value of the three: without
                               // tipoVenda this throws and no page is made. The struct takes the
                               // locals in another order than they are read: sale, type,
                               // notification. The sale's key is vendaContextParameter here, not
                               // vendaContext as in HistoricoVendas.
                               const TipoVenda tipo = required(p.getParam<TipoVenda>(QStringLiteral("tipoVenda")), QStringLiteral("tipoVenda"));
                               return PagamentoInicioParams{std::move(venda), tipo, std::move(notification)};
                           }));
    routes.push_back(route(QStringLiteral("CadastroGrupos"), QStringLiteral("/cadastroGrupos"), QStringLiteral("CadastroGruposWidget"), cadastroList));
    routes.push_back(route(QStringLiteral("ExtratoVenda"), QStringLiteral("/extratoVenda"), QStringLiteral("ExtratoVendaWidget"),
                           [](const FFParameters &p) {
                               // Two sales can arrive side by side, under venda and vendaContext.
                               // They have the same type, so exchanging the keys would compile and
                               // hand the page the wrong one.
                               return ExtratoVendaParams{
                                   p.getParam<VendaEntityStruct>(QStringLiteral("venda")), p.getParam<TipoVenda>(QStringLiteral("tipoVenda")),
                                   p.getParam<VendaEntityStruct>(QStringLiteral("vendaContext")), usuario(p, QStringLiteral("usuarioPdv")),
                                   usuario(p, QStringLiteral("usuarioPdvAcesso")),
                                   parseProtectedRenderType(p.getParam<QString>(QStringLiteral("passwordInputStrategy")))};
                           }));
    routes.push_back(route(QStringLiteral("Impressoras-config"), QStringLiteral("/impressoras-configura"), QStringLiteral("ImpressorasConfigWidget"),
                           [](const FFParameters &p) {
                               return ImpressorasConfigParams{p.getParam<ImpressoraEntityStruct>(QStringLiteral("fromEdition")),
                                                              p.getParam<bool>(QStringLiteral("isEditing"))};
                           }));
    routes.push_back({QStringLiteral("PinPass"), QStringLiteral("/pinPass"), [](const FFParameters &p) {
                          // Both mandatory callbacks are checked before the model exists, so
                          // PinPassModel receives them non-empty. An absent onCancel raises no
                          // error and becomes a default-constructed PinPassOnCancel, so code that
                          // calls it has to allow for that.
                          PinPassParams params;
                          params.onSuccess = requiredCallback<PinPassOnSuccess>(p, QStringLiteral("onSuccess"));
                          params.authorizeByPassword =
                              requiredCallback<AuthorizeByPassword>(p, QStringLiteral("authorizeByPassword"));
                          params.onCancel = p.getExtra<PinPassOnCancel>(QStringLiteral("onCancel")).value_or(PinPassOnCancel{});
                          return BuiltPage{QStringLiteral("ui/gate/PinPassWidget.qml"),
                                           std::make_unique<PinPassModel>(std::move(params))};
                      }});
    routes.push_back(route(QStringLiteral("HomePage"), QStringLiteral("/homePage"), QStringLiteral("HomePageWidget"),
                           [](const FFParameters &p) { return HomePageParams{flag(p, QStringLiteral("fromLogin"))}; }));
    routes.push_back(route(QStringLiteral("AbrirMesas"), QStringLiteral("/abrirMesas"), QStringLiteral("AbrirMesasWidget"), usuarioPdv));
    routes.push_back(route(QStringLiteral("VendaBalcao"), QStringLiteral("/vendaBalcao"), QStringLiteral("VendaBalcaoWidget"), [](const FFParameters &p) {
        // The sale and the flag come from separate keys and are not compared: existentVenda is
        // false when unsent, even if existentVendaContext carries a sale.
        return VendaBalcaoParams{usuario(p, QStringLiteral("usuarioPdv")), p.getParam<VendaEntityStruct>(QStringLiteral("existentVendaContext")),
                                 flag(p, QStringLiteral("existentVenda"))};
    }));
    routes.push_back(route(QStringLiteral("VendaMesa"), QStringLiteral("/vendaMesa"), QStringLiteral("VendaMesaWidget"), [](const FFParameters &p) {
        // The sale arrives under fromContext here, against existentVendaContext at VendaBalcao, so
        // parameters built for one of these pages don't fit the other.
        return VendaMesaParams{usuario(p, QStringLiteral("usuarioPdv")), p.getParam<QString>(QStringLiteral("mesaIdFromList")),
                               flag(p, QStringLiteral("existentMesa")), p.getParam<VendaEntityStruct>(QStringLiteral("fromContext"))};
    }));
    routes.push_back(plainRoute(QStringLiteral("PaymentPage"), QStringLiteral("/paymentPage"), QStringLiteral("PaymentPageWidget")));
    routes.push_back(plainRoute(QStringLiteral("Preferencias"), QStringLiteral("/preferencias"), QStringLiteral("PreferenciasWidget")));
    return routes;
}

} // namespace pdv
