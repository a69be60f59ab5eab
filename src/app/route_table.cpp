/*
 * Builds the table that navigation runs on: each route has a name, a path and a builder that turns
 * the location's parameters and the available services into a QML file with its model. Filling the
 * table opens no page, because the builders are closures that run later, when a route is visited.
 * A builder first reads the parameters into a typed struct, then makes the model from that struct
 * and the services. When the services a page depends on are not wired, most such builders return a
 * placeholder page that still holds the parameters read. A missing required parameter is thrown as
 * a RouteBuildError that names it.
 */
#include "app/route_table.h"

#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastrar_novo_grupo_complementos_model.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_novo_complemento_model.h"
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastrar_novo_usuario_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"
#include "pages/geral/cadastros/cadastros_model.h"
#include "pages/caixa/caixa_consulta_services.h"
#include "pages/caixa/resumo_caixa/resumo_caixa_model.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"
#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"
#include "pages/cadastros/cadastrar/produtos/produto_prototipos_model.h"
#include "app_kit/nav/session_services.h"
#include "pages/caixa/caixa_shared/caixa_routes.h"
#include "pages/configurar/conexao/conexao_model.h"
#include "pages/home/home_page/home_page_model.h"
#include "pages/onboarding/onboarding_model.h"
#include "pages/configurar/configurar/configurar_model.h"
#include "pages/configurar/impressoras/impressoras_model.h"
#include "pages/configurar/preferencias/preferencias_model.h"
#include "pages/configurar/impressoras_config/impressoras_config_model.h"
#include "pages/impressoes/detalhe_impressao/detalhe_impressao_model.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "pages/mesa/abrir_mesas/abrir_mesas_model.h"
#include "pages/pagamento/confirmacao_venda_page/confirmacao_venda_page_model.h"
#include "pages/pagamento/pagamento_divide/pagamento_divide_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_openers.h"
#include "pages/pagamento/payment_page/payment_page_model.h"
#include "pages/usar_futuramente/impressora_com_configuracoes/impressora_com_configuracoes_model.h"
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "pages/venda/historico_vendas/historico_vendas_model.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "pages/usar_futuramente/manutencao/manutencao_model.h"
#include "pages/usar_futuramente/vendas/vendas_model.h"
#include "pages/usar_futuramente/vendas_impressoes/vendas_impressoes_model.h"
#include "ui/gate/pin_pass_model.h"

namespace pdv {

using namespace Qt::StringLiterals;

namespace route_table_impl {

// A route whose page is the placeholder, holding the parameters that `read` takes from the location.
template <class Read>
FFRoute route(const QString &name, const QString &path, const QString &page, Read read) {
    return {name, path, [name, page, read](const FFParameters &parameters, const PageServices &) {
                return BuiltPage{kPlaceholderPage.toString(),
                                 std::make_unique<RoutePageModel>(name, page, std::any(read(parameters)))};
            }};
}

// A route whose screen is there: `make` builds the page's model from the parameters and the services.
template <class Make>
FFRoute screen(const QString &name, const QString &path, const QString &qmlFile, Make make) {
    // The lambda captures the file name and `make` by value because it outlives this call: it is
    // stored in the route and runs on every visit. No services are checked here, so a `make` that
    // uses `services.screens` has to test the pointer itself.
    return {name, path, [qmlFile, make](const FFParameters &parameters, const PageServices &services) {
                return BuiltPage{qmlFile, make(parameters, services)};
            }};
}

// A screen that needs the app's services: `make` builds its model from the router, the services and the
// parameters that `read` takes. Where only the router is wired the route shows its placeholder.
template <class Read, class Make>
FFRoute serviced(const QString &name, const QString &path, const QString &page, const QString &qmlFile, Read read,
                 Make make) {
    // `read` and `make` are captured by copy and may run many times, so neither should keep state
    // between visits. The type `read` returns must convert to the last parameter of `make`, which
    // the compiler checks when the route is added.
    return {name, path, [name, page, qmlFile, read, make](const FFParameters &parameters, const PageServices &s) {
                // Only the `screens` pointer is tested, not the optional members behind it. A page
                // that also needs the session or the dialogs must write its own builder, as
                // Onboarding and the home page do. The parameters are read on this branch too, so
                // a location lacking a required one fails the same way with or without services.
                if (!s.screens) {
                    return BuiltPage{kPlaceholderPage.toString(),
                                     std::make_unique<RoutePageModel>(name, page, std::any(read(parameters)))};
                }
                // The struct from `read` is a temporary, so `make` receives it by value and can
                // move it into the model without copying its records.
                return BuiltPage{qmlFile, make(s.router, *s.screens, read(parameters))};
            }};
}

// A screen that takes no parameters and needs only the router.
template <class Model>
FFRoute routedScreen(const QString &name, const QString &path, const QString &qmlFile) {
    // The model type is the only thing that varies, so it is given explicitly:
    // `routedScreen<ConexaoModel>(...)`. The model needs a constructor that takes just the router.
    // These pages open even when no services are wired, since `screens` is never looked at.
    return screen(name, path, qmlFile,
                  [](const FFParameters &, const PageServices &s) { return std::make_unique<Model>(s.router); });
}

// A bool that is false when absent or unreadable.
bool flag(const FFParameters &p, const QString &name) {
    // Folds absent into false, so use it only where a page treats both alike. Readers that must
    // tell the two apart call `getParam<bool>` and keep the optional.
    return p.getParam<bool>(name).value_or(false);
}

// An absent user stays an empty optional and raises no error; the page's model has to cope with
// having none.
OptionalUsuario usuario(const FFParameters &p, const QString &name) {
    return p.getParam<UsuarioPdvEntityStruct>(name);
}

// Like `usuario`, leaves an absent sale empty and does not refuse the location.
std::optional<VendaEntityStruct> venda(const FFParameters &p, const QString &name) {
    return p.getParam<VendaEntityStruct>(name);
}

// Being `[[noreturn]]` lets callers test an optional, call this, and dereference it on the next
// line. For `tipoVenda` the message reads "falta o parâmetro obrigatório tipoVenda".
[[noreturn]] void missing(const QString &name) {
    throw RouteBuildError(u"falta o parâmetro obrigatório %1"_s.arg(name));
}

// F is a callable that can be empty, such as a std::function. It is looked up in the navigation
// extra because a function cannot be written into a path.
template <class F>
F requiredCallback(const FFParameters &p, const QString &name) {
    std::optional<F> callback = p.getExtra<F>(name);
    // Two separate cases are refused: no entry under that name, and an entry that holds an empty
    // function. Without the second test the page would open and fail only when the callback was
    // called.
    if (!callback || !*callback) missing(name);
    return std::move(*callback);
}

// Shared by the five plain list pages: clients, users, groups, complement groups and complements.
// The braces fill the struct by position, and the two users have the same type, so swapping them
// would still compile and silently exchange their roles.
CadastroListParams cadastroList(const FFParameters &p) {
    return {flag(p, u"hasNewItem"_s), usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
}

// For a page that takes both users but no `hasNewItem`. As in `cadastroList`, the order of the two
// is all that tells them apart.
UsuarioAcessoParams usuarioAcesso(const FFParameters &p) {
    return {usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
}

// For pages that take `usuarioPdv` alone; any `usuarioPdvAcesso` in the location is not read.
UsuarioPdvParams usuarioPdv(const FFParameters &p) {
    return {usuario(p, u"usuarioPdv"_s)};
}

// The optional text goes to the parser as it is, so the choice made for an absent or unknown value
// belongs to the parser and is the same for each page that reads this parameter.
ProtectedRenderType passwordInputStrategy(const FFParameters &p) {
    return parseProtectedRenderType(p.getParam<QString>(u"passwordInputStrategy"_s));
}

// Narrows the terminal's reads to the five the home page uses. They are matched by position, so a
// field added or moved in HomeTerminalContext has to be followed here.
HomeTerminalContext homeTerminalContext(const TerminalContextReads &terminal) {
    return {terminal.isLoaded, terminal.nomeEmpresa, terminal.codigoTerminal, terminal.terminalId,
            terminal.compartilharMesas};
}

// The home page of "/" and "HomePage": the placeholder until the session and the dialogs are wired.
FFRoute homePage(const QString &name, const QString &path, std::function<bool(const FFParameters &)> fromLogin) {
    // `fromLogin` is a std::function because the two home routes answer it differently: "/" with a
    // constant, "HomePage" from the location.
    return {name, path, [name, fromLogin](const FFParameters &p, const PageServices &s) {
                // Taken before the services are checked so that the placeholder and the real page
                // report the same value.
                const bool vindoDoLogin = fromLogin(p);
                // `screens` has to be tested first, since the other two tests read through it. The
                // session and the dialogs are pointers of their own and may be null while
                // `screens` is set.
                if (!s.screens || !s.screens->session || !s.screens->dialogs) {
                    return BuiltPage{kPlaceholderPage.toString(),
                                     std::make_unique<RoutePageModel>(name, u"HomePageWidget"_s,
                                                                      std::any(HomePageParams{vindoDoLogin}))};
                }
                const ScreenServices &x = *s.screens;
                // The dereferences of `dialogs` and `session` rely on the check above. The
                // initialisers follow the field order of HomePageModel::Services, so a new field
                // there has to be given its place here.
                HomePageModel::Services services{s.router,    *x.dialogs, x.prompter, x.scheduler,
                                                 *x.session, homeTerminalContext(x.terminal), ofertaFechamentoPendente(x)};
                return BuiltPage{u"pages/home/home_page/HomePageWidget.qml"_s,
                                 std::make_unique<HomePageModel>(std::move(services), vindoDoLogin)};
            }};
}

} // namespace route_table_impl

// Joins the table to the services for the usual case; the overload it calls also accepts a table
// made elsewhere. `screens` may be null as far as the builders here are concerned: they test it on
// each visit and fall back to a placeholder or do without it.
std::unique_ptr<StackRouter> createRouter(const ScreenServices *screens, QObject *parent) {
    return createRouter(createRoutes(), screens, parent);
}

// Returns a fresh table on each call and keeps nothing between calls. To add a page, pick the
// helper by what its model needs: `routedScreen` for the router alone, `serviced` for the app's
// services, `screen` for parameters without services, and a handwritten builder when a null
// session or dialogs must be caught as well.
std::vector<FFRoute> createRoutes() {
    using namespace route_table_impl;
    using P = const FFParameters &;
    std::vector<FFRoute> r;
    // 45 is the number of routes pushed below, so the vector allocates once. A wrong count would
    // cost only a reallocation or some spare room.
    r.reserve(45);
    // The start page ignores its parameters and always answers false, so opening "/" never counts
    // as coming from the login, even if the location carries `fromLogin`.
    r.push_back(homePage(u"_initialize"_s, u"/"_s, [](P) { return false; }));
    r.push_back(routedScreen<ConexaoModel>(u"Conexao"_s, u"/conexao"_s, u"pages/configurar/conexao/ConexaoWidget.qml"_s));
    // `cadastroList` is passed as the `read` function itself, without a lambda around it. The page
    // name given third is used only by the placeholder.
    r.push_back(serviced(u"CadastroClientes"_s, u"/cadastroClientes"_s, u"CadastroClientesWidget"_s,
                         u"pages/cadastros/cadastrar/clientes/CadastroClientesWidget.qml"_s, cadastroList,
                         [](Router &router, const ScreenServices &s, CadastroListParams params) {
                             return std::make_unique<CadastroClientesModel>(router, s, std::move(params));
                         }));
    r.push_back(routedScreen<VendasImpressoesModel>(
        u"Vendas-Impressoes"_s, u"/vendas-impressoes"_s,
        u"pages/usar_futuramente/vendas_impressoes/VendasImpressoesWidget.qml"_s));
    // This route, the next one and `encerraCaixaRoute` further down arrive complete from their own
    // functions, so their names, paths and parameters are not set in this table.
    r.push_back(meuCaixaRoute());
    r.push_back(encerramentoPageRoute());
    // `serviced` needs a `read` that returns something, so a page without parameters returns the
    // empty NoPageParams. The same value fills the placeholder's std::any.
    r.push_back(serviced(u"HistoricoEncerramentos"_s, u"/historicoEncerramentos"_s, u"HistoricoEncerramentosWidget"_s,
                         u"pages/caixa/historico_encerramentos/HistoricoEncerramentosWidget.qml"_s,
                         [](P) { return NoPageParams{}; },
                         [](Router &router, const ScreenServices &s, NoPageParams) {
                             return std::make_unique<HistoricoEncerramentosModel>(
                                 historicoEncerramentosServices(router, s));
                         }));
    // Written out by hand because the model takes references to the session and the dialogs.
    // `serviced` would check only `screens` and let a null session or dialogs through to the
    // dereference.
    r.push_back({u"Onboarding"_s, u"/onboarding"_s, [](P, const PageServices &s) {
                     if (!s.screens || !s.screens->session || !s.screens->dialogs) {
                         return BuiltPage{kPlaceholderPage.toString(),
                                          std::make_unique<RoutePageModel>(u"Onboarding"_s, u"OnboardingWidget"_s,
                                                                           std::any(NoPageParams{}))};
                     }
                     // Reached only when all three pointers are set, which the two dereferences
                     // depend on.
                     OnboardingModel::Services services{s.router, *s.screens->dialogs, *s.screens->session};
                     return BuiltPage{u"pages/onboarding/OnboardingWidget.qml"_s,
                                      std::make_unique<OnboardingModel>(std::move(services))};
                 }});
    // The model does not take ScreenServices whole: `visaoGeralServices` first gathers what it
    // needs from the router and the services.
    r.push_back(serviced(u"VisaoGeral"_s, u"/visaoGeral"_s, u"VisaoGeralWidget"_s,
                         u"pages/caixa/visao_geral/VisaoGeralWidget.qml"_s, usuarioPdv,
                         [](Router &router, const ScreenServices &s, UsuarioPdvParams params) {
                             return std::make_unique<VisaoGeralModel>(visaoGeralServices(router, s),
                                                                      std::move(params));
                         }));
    r.push_back(routedScreen<TesteCadastrarProduto2Model>(
        u"TesteCadastrarProduto2"_s, u"/testeCadastrarProduto2"_s,
        u"pages/cadastros/cadastrar/produtos/TesteCadastrarProduto2Widget.qml"_s));
    r.push_back(routedScreen<ManutencaoModel>(u"Manutencao"_s, u"/manutencao"_s,
                                              u"pages/usar_futuramente/manutencao/ManutencaoWidget.qml"_s));
    r.push_back(serviced(
        u"CadastrarProduto"_s, u"/cadastrarProduto"_s, u"CadastrarProdutoWidget"_s,
        u"pages/cadastros/cadastrar/produtos/CadastrarProdutoWidget.qml"_s,
        [](P p) {
            // `isEditing` stays an optional here, so the model can tell "not given" from false.
            // The record to edit is looked up as `fromEdition`, while the group and complement
            // forms use `fromEditing`; whoever navigates has to use the spelling of the page it
            // opens, or the record is not found.
            return CadastrarProdutoParams{p.getParam<ProdutoEntityStruct>(u"fromEdition"_s),
                                          p.getParam<bool>(u"isEditing"_s), usuario(p, u"usuarioPdv"_s),
                                          usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastrarProdutoParams params) {
            return std::make_unique<CadastrarProdutoModel>(router, s, std::move(params));
        }));
    r.push_back(
        routedScreen<VendasModel>(u"Vendas"_s, u"/vendas"_s, u"pages/usar_futuramente/vendas/VendasWidget.qml"_s));
    r.push_back(serviced(
        u"CadastroProdutos"_s, u"/cadastroProdutos"_s, u"CadastroProdutosWidget"_s,
        u"pages/cadastros/cadastrar/produtos/CadastroProdutosWidget.qml"_s,
        [](P p) {
            // Has the fields of `cadastroList` with the search text in front, hence its own
            // reader. An absent `pesquisa` stays distinct from an empty search.
            return CadastroProdutosParams{p.getParam<QString>(u"pesquisa"_s), flag(p, u"hasNewItem"_s),
                                          usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastroProdutosParams params) {
            return std::make_unique<CadastroProdutosModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(u"Cadastros"_s, u"/cadastros"_s, u"CadastrosWidget"_s,
                         u"pages/geral/cadastros/CadastrosWidget.qml"_s, usuarioAcesso,
                         [](Router &router, const ScreenServices &s, UsuarioAcessoParams params) {
                             return std::make_unique<CadastrosModel>(router, s, std::move(params));
                         }));
    r.push_back(routedScreen<ConfigurarModel>(u"Configurar"_s, u"/configurar"_s,
                                              u"pages/configurar/configurar/ConfigurarWidget.qml"_s));
    r.push_back(serviced(u"CadastroUsuarios"_s, u"/cadastroUsuarios"_s, u"CadastroUsuariosWidget"_s,
                         u"pages/cadastros/cadastrar/usuarios/CadastroUsuariosWidget.qml"_s, cadastroList,
                         [](Router &router, const ScreenServices &s, CadastroListParams params) {
                             return std::make_unique<CadastroUsuariosModel>(router, s, std::move(params));
                         }));
    r.push_back(routedScreen<ResumoCaixaModel>(u"resumoCaixa"_s, u"/resumo-caixa"_s,
                                               u"pages/caixa/resumo_caixa/ResumoCaixaWidget.qml"_s));
    r.push_back(routedScreen<CadastrarProdutoSimplesModel>(
        u"CadastrarProdutoSimples"_s, u"/cadastrarProdutoSimples"_s,
        u"pages/cadastros/cadastrar/produtos/CadastrarProdutoSimplesWidget.qml"_s));
    r.push_back({u"HistoricoVendas"_s, u"/historicoVendas"_s, [](P p, const PageServices &s) {
                     // Read ahead of the services check so that both outcomes hold the same
                     // parameters. Each branch moves `params` and returns at once, so it is never
                     // used after a move.
                     HistoricoVendasParams params{p.getParam<TipoVenda>(u"tipoVenda"_s), venda(p, u"vendaContext"_s),
                                                  usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s),
                                                  passwordInputStrategy(p)};
                     // A router made without the screens' services (navigation alone) keeps the placeholder.
                     if (!s.screens) {
                         return BuiltPage{kPlaceholderPage.toString(),
                                          std::make_unique<RoutePageModel>(u"HistoricoVendas"_s,
                                                                           u"HistoricoVendasWidget"_s,
                                                                           std::any(std::move(params)))};
                     }
                     const ScreenServices &x = *s.screens;
                     // The model gets these seven services and not the whole of ScreenServices.
                     // The order is that of the struct's fields.
                     const HistoricoVendasServices services{x.clock,    x.scheduler, s.router, x.notifier,
                                                            x.prompter, x.usuarios,  x.databases};
                     return BuiltPage{u"pages/venda/historico_vendas/HistoricoVendasWidget.qml"_s,
                                      std::make_unique<HistoricoVendasModel>(services, std::move(params))};
                 }});
    r.push_back(serviced(
        u"CadastrarNovoGrupo"_s, u"/cadastrarNovoGrupo"_s, u"CadastrarNovoGrupoWidget"_s,
        u"pages/cadastros/cadastrar/grupos/CadastrarNovoGrupoWidget.qml"_s,
        [](P p) {
            // Unlike the other edit forms, this one reads `isEditing` through `flag`, so an absent
            // value reaches the model as plain false.
            return CadastrarNovoGrupoParams{flag(p, u"isEditing"_s),
                                            p.getParam<GrupoProdutoEntityStruct>(u"fromEditing"_s),
                                            usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastrarNovoGrupoParams params) {
            return std::make_unique<CadastrarNovoGrupoModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(
        u"CadastrarNovoCliente"_s, u"/cadastrarNovoCliente"_s, u"CadastrarNovoClienteWidget"_s,
        u"components/cadastrar_novo_cliente/CadastrarNovoClienteWidget.qml"_s,
        [](P p) {
            // The third field is fixed at false and is not read from the location, so no
            // navigation to this route can turn it on.
            return CadastrarNovoClienteParams{p.getParam<ClienteEntityStruct>(u"fromEdition"_s),
                                              p.getParam<bool>(u"isEditing"_s), false, usuario(p, u"usuarioPdv"_s),
                                              usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastrarNovoClienteParams params) {
            return std::make_unique<CadastrarNovoClienteModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(u"Impressoras"_s, u"/impressoras"_s, u"ImpressorasWidget"_s,
                         u"pages/configurar/impressoras/ImpressorasWidget.qml"_s, [](P) { return NoPageParams{}; },
                         [](Router &router, const ScreenServices &s, NoPageParams) {
                             // The printer actions are made anew from the services on each visit
                             // and handed to the model beside them.
                             return std::make_unique<ImpressorasModel>(router, s, printerActions(s));
                         }));
    r.push_back(encerraCaixaRoute());
    // `isEditing` is accepted in the location and has no effect on the screen.
    r.push_back(screen(u"impressora_com_configuracoes"_s, u"/paginas-futuras/impressora-config"_s,
                       u"pages/usar_futuramente/impressora_com_configuracoes/ImpressoraComConfiguracoesWidget.qml"_s,
                       [](P p, const PageServices &s) {
                           // Goes through `screen` because the model needs only the router and the
                           // record. The page therefore opens without services and has no
                           // placeholder. With no `editImpressora` in the location the optional is
                           // empty.
                           const ImpressoraComConfiguracoesParams params{
                               p.getParam<ImpressoraEntityStruct>(u"editImpressora"_s)};
                           return std::make_unique<ImpressoraComConfiguracoesModel>(s.router, params.editImpressora);
                       }));
    r.push_back(serviced(
        u"CadastrarNovoUsuario"_s, u"/cadastrarNovoUsuario"_s, u"CadastrarNovoUsuarioWidget"_s,
        u"pages/cadastros/cadastrar/usuarios/CadastrarNovoUsuarioWidget.qml"_s,
        [](P p) {
            // The record being edited is itself a user, so `fromEdition` is read with the same
            // helper as the two operators. That puts three values of one type side by side, and
            // only their order keeps them apart.
            return CadastrarNovoUsuarioParams{p.getParam<bool>(u"isEditing"_s), usuario(p, u"fromEdition"_s),
                                              usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastrarNovoUsuarioParams params) {
            return std::make_unique<CadastrarNovoUsuarioModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(u"CadastroGrupoComplementos"_s, u"/cadastroGrupoComplementos"_s,
                         u"CadastroGrupoComplementosWidget"_s,
                         u"pages/cadastros/cadastrar/grupo_complementos/CadastroGrupoComplementosWidget.qml"_s,
                         cadastroList, [](Router &router, const ScreenServices &s, CadastroListParams params) {
                             return std::make_unique<CadastroGrupoComplementosModel>(router, s, std::move(params));
                         }));
    r.push_back(serviced(
        u"CadastrarNovoGrupoComplementos"_s, u"/cadastrarNovoGrupoComplementos"_s,
        u"CadastrarNovoGrupoComplementosWidget"_s,
        u"pages/cadastros/cadastrar/grupo_complementos/CadastrarNovoGrupoComplementosWidget.qml"_s,
        [](P p) {
            // Keeps `isEditing` optional, unlike the product group form, and finds its record
            // under `fromEditing`.
            return CadastrarNovoGrupoComplementosParams{p.getParam<bool>(u"isEditing"_s),
                                                        p.getParam<GrupoComplementosEntityStruct>(u"fromEditing"_s),
                                                        usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastrarNovoGrupoComplementosParams params) {
            return std::make_unique<CadastrarNovoGrupoComplementosModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(u"CadastroComplementos"_s, u"/cadastroComplementos"_s, u"CadastroComplementosWidget"_s,
                         u"pages/cadastros/cadastrar/complementos/CadastroComplementosWidget.qml"_s, cadastroList,
                         [](Router &router, const ScreenServices &s, CadastroListParams params) {
                             return std::make_unique<CadastroComplementosModel>(router, s, std::move(params));
                         }));
    r.push_back(serviced(
        u"CadastroNovoComplemento"_s, u"/cadastroNovoComplemento"_s, u"CadastroNovoComplementoWidget"_s,
        u"pages/cadastros/cadastrar/complementos/CadastroNovoComplementoWidget.qml"_s,
        [](P p) {
            return CadastroNovoComplementoParams{p.getParam<bool>(u"isEditing"_s),
                                                 p.getParam<ComplementoEntityStruct>(u"fromEditing"_s),
                                                 usuario(p, u"usuarioPdv"_s), usuario(p, u"usuarioPdvAcesso"_s)};
        },
        [](Router &router, const ScreenServices &s, CadastroNovoComplementoParams params) {
            return std::make_unique<CadastroNovoComplementoModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(
        u"ConfirmacaoVendaPage"_s, u"/confirmacaoVendaPage"_s, u"ConfirmacaoVendaPageWidget"_s,
        u"pages/pagamento/confirmacao_venda_page/ConfirmacaoVendaPageWidget.qml"_s,
        [](P p) {
            return ConfirmacaoVendaPageParams{usuario(p, u"responsavel"_s), p.getParam<TipoVenda>(u"tipoVenda"_s)};
        },
        [](Router &router, const ScreenServices &s, ConfirmacaoVendaPageParams params) {
            // The scheduler is all this model takes from the services.
            return std::make_unique<ConfirmacaoVendaPageModel>(router, s.scheduler, std::move(params));
        }));
    // divideQuantity is accepted in the location but the page shows the same content for any value.
    r.push_back(routedScreen<PagamentoDivideModel>(u"PagamentoDivide"_s, u"/pagamentoDivide"_s,
                                                   u"pages/pagamento/pagamento_divide/PagamentoDivideWidget.qml"_s));
    r.push_back(serviced(
        u"PagamentoInicio"_s, u"/pagamentoInicio"_s, u"PagamentoInicioWidget"_s,
        u"pages/pagamento/pagamento_inicio/PagamentoInicioWidget.qml"_s,
        [](P p) {
            // `tipoVenda` is the one parameter this page cannot open without. The notification and
            // the sale may both be absent and are passed on empty.
            auto notification = p.getParam<NotificationInfoStruct>(u"notification"_s);
            auto vendaContext = venda(p, u"vendaContextParameter"_s);
            const std::optional<TipoVenda> tipoVenda = p.getParam<TipoVenda>(u"tipoVenda"_s);
            // Thrown while the parameters are being read, before any model exists, so a location
            // without `tipoVenda` is refused even where the page would have been a placeholder.
            if (!tipoVenda) missing(u"tipoVenda"_s);
            return PagamentoInicioParams{std::move(vendaContext), *tipoVenda, std::move(notification)};
        },
        [](Router &router, const ScreenServices &s, PagamentoInicioParams params) {
            return makePagamentoInicioModel(router, s, std::move(params));
        }));
    r.push_back(serviced(u"CadastroGrupos"_s, u"/cadastroGrupos"_s, u"CadastroGruposWidget"_s,
                         u"pages/cadastros/cadastrar/grupos/CadastroGruposWidget.qml"_s, cadastroList,
                         [](Router &router, const ScreenServices &s, CadastroListParams params) {
                             return std::make_unique<CadastroGruposModel>(router, s, std::move(params));
                         }));
    r.push_back(serviced(
        u"ExtratoVenda"_s, u"/extratoVenda"_s, u"ExtratoVendaWidget"_s,
        u"pages/venda/extrato_venda/ExtratoVendaWidget.qml"_s,
        [](P p) {
            // Two sales travel under separate names, `venda` and `vendaContext`, and either may be
            // absent. They share a type, so exchanging them here would compile and show the wrong
            // one.
            return ExtratoVendaParams{venda(p, u"venda"_s), p.getParam<TipoVenda>(u"tipoVenda"_s),
                                      venda(p, u"vendaContext"_s), usuario(p, u"usuarioPdv"_s),
                                      usuario(p, u"usuarioPdvAcesso"_s), passwordInputStrategy(p)};
        },
        [](Router &router, const ScreenServices &s, ExtratoVendaParams params) {
            return std::make_unique<ExtratoVendaModel>(extratoVendaServices(router, s), std::move(params));
        }));
    r.push_back(serviced(
        u"Impressoras-config"_s, u"/impressoras-configura"_s, u"ImpressorasConfigWidget"_s,
        u"pages/configurar/impressoras_config/ImpressorasConfigWidget.qml"_s,
        [](P p) {
            return ImpressorasConfigParams{p.getParam<ImpressoraEntityStruct>(u"fromEdition"_s),
                                           p.getParam<bool>(u"isEditing"_s)};
        },
        [](Router &router, const ScreenServices &s, ImpressorasConfigParams params) {
            return std::make_unique<ImpressorasConfigModel>(router, s, printerActions(s), std::move(params));
        }));
    // The password page's callbacks come in the extra; its page is the real one.
    r.push_back({u"PinPass"_s, u"/pinPass"_s, [](P p, const PageServices &services) {
                     // Filled field by field so that each callback can be checked in turn. If both
                     // required ones are absent, the error names `onSuccess`, the first one looked
                     // up.
                     PinPassParams params;
                     params.onSuccess = requiredCallback<PinPassOnSuccess>(p, u"onSuccess"_s);
                     params.authorizeByPassword = requiredCallback<AuthorizeByPassword>(p, u"authorizeByPassword"_s);
                     // Cancelling is optional: without an entry the model gets an empty function,
                     // which must be tested before it is called, as calling an empty std::function
                     // throws.
                     params.onCancel = p.getExtra<PinPassOnCancel>(u"onCancel"_s).value_or(PinPassOnCancel{});
                     // No placeholder here: the page needs only a scheduler from the services, and
                     // `promptScheduler()` stands in when `screens` is null. The password page
                     // thus opens with navigation alone.
                     return BuiltPage{u"ui/gate/PinPassWidget.qml"_s,
                                      std::make_unique<PinPassModel>(
                                          std::move(params), services.router,
                                          services.screens ? services.screens->scheduler : promptScheduler())};
                 }});
    // Builds the same page as "/", except that here the location decides `fromLogin`; absent
    // counts as false.
    r.push_back(homePage(u"HomePage"_s, u"/homePage"_s, [](P p) { return flag(p, u"fromLogin"_s); }));
    r.push_back(serviced(u"AbrirMesas"_s, u"/abrirMesas"_s, u"AbrirMesasWidget"_s,
                         u"pages/mesa/abrir_mesas/AbrirMesasWidget.qml"_s, usuarioPdv,
                         [](Router &router, const ScreenServices &s, UsuarioPdvParams params) {
                             return std::make_unique<AbrirMesasModel>(abrirMesasServices(router, s), std::move(params));
                         }));
    r.push_back(serviced(
        u"VendaBalcao"_s, u"/vendaBalcao"_s, u"VendaBalcaoWidget"_s, u"pages/venda/venda_balcao/VendaBalcaoWidget.qml"_s,
        [](P p) {
            // The sale and the `existentVenda` flag come from separate parameters, and this reader
            // passes on whatever combination it is given.
            return VendaBalcaoParams{usuario(p, u"usuarioPdv"_s), venda(p, u"existentVendaContext"_s),
                                     flag(p, u"existentVenda"_s)};
        },
        [](Router &router, const ScreenServices &s, VendaBalcaoParams params) {
            return makeVendaBalcaoModel(router, s, std::move(params));
        }));
    // mesaNumber is accepted in the location and not read: the title comes from the sale.
    r.push_back(serviced(
        u"VendaMesa"_s, u"/vendaMesa"_s, u"VendaMesaWidget"_s, u"pages/venda/venda_mesa/VendaMesaWidget.qml"_s,
        [](P p) {
            // The table's id is passed on as optional text, without a check of its form, so an
            // absent id is still distinct from an empty one.
            return VendaMesaParams{usuario(p, u"usuarioPdv"_s), p.getParam<QString>(u"mesaIdFromList"_s),
                                   flag(p, u"existentMesa"_s), venda(p, u"fromContext"_s)};
        },
        [](Router &router, const ScreenServices &s, VendaMesaParams params) {
            return makeVendaMesaModel(router, s, std::move(params));
        }));
    r.push_back(routedScreen<PaymentPageModel>(u"PaymentPage"_s, u"/paymentPage"_s,
                                               u"pages/pagamento/payment_page/PaymentPageWidget.qml"_s));
    r.push_back(serviced(u"Preferencias"_s, u"/preferencias"_s, u"PreferenciasWidget"_s,
                         u"pages/configurar/preferencias/PreferenciasWidget.qml"_s, [](P) { return NoPageParams{}; },
                         [](Router &router, const ScreenServices &s, NoPageParams) {
                             return std::make_unique<PreferenciasModel>(router, s, preferenciasActions(s));
                         }));
    // Only pushed, never linked to: their records travel in the navigation extra.
    r.push_back(serviced(
        HistoricoImpressoesModel::routeName, u"/historicoImpressoes"_s, u"HistoricoImpressoesWidget"_s,
        u"pages/impressoes/historico_impressoes/HistoricoImpressoesWidget.qml"_s,
        [](P p) {
            // The sale is named by its id alone, not carried as a record as in ExtratoVenda.
            return HistoricoImpressoesParams{p.getParam<TipoVenda>(u"tipoVenda"_s), usuario(p, u"usuarioPdv"_s),
                                             p.getParam<QString>(u"vendaId"_s)};
        },
        [](Router &router, const ScreenServices &s, HistoricoImpressoesParams params) {
            return std::make_unique<HistoricoImpressoesModel>(router, s, std::move(params));
        }));
    r.push_back(serviced(
        DetalheImpressaoModel::routeName, u"/detalheImpressao"_s, u"DetalheImpressaoWidget"_s,
        u"pages/impressoes/detalhe_impressao/DetalheImpressaoWidget.qml"_s,
        [](P p) {
            // The job group and `onClosed` come from the extra as live objects, while the user is
            // read as an ordinary parameter. A missing `onClosed` becomes an empty function, and a
            // missing group stays an empty optional, so the page is still built without either.
            return DetalheImpressaoParams{p.getExtra<PrinterJobGroup>(u"group"_s), usuario(p, u"usuarioPdv"_s),
                                          p.getExtra<std::function<void()>>(u"onClosed"_s).value_or(nullptr)};
        },
        [](Router &router, const ScreenServices &s, DetalheImpressaoParams params) {
            return std::make_unique<DetalheImpressaoModel>(router, s, std::move(params));
        }));
    return r;
}

} // namespace pdv
