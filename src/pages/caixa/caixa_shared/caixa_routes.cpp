/*
 * Defines the cash register's routes, each pairing a name and a path with a function that builds
 * the page. For two of them caixaScreen does the common part: it reads the parameters, falls back
 * to the placeholder page when there are no dialogs, and otherwise calls a maker that gathers the
 * services and creates the model. A use case that can't be built is logged and passed as null, so
 * the page still opens. The fixed closing card needs only the router and goes through none of
 * this.
 */
#include "pages/caixa/caixa_shared/caixa_routes.h"

#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "core/caixa/application/fechamento_pendente_store.h"
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "core/caixa/factories/make_find_many_current_movimentacoes.h"
#include "core/caixa/factories/make_get_operacao_by_id_use_case.h"
#include "core/caixa/factories/make_registry_sangria_current_operacao.h"
#include "core/caixa/factories/make_registry_suprimento_current_operacao.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"
#include "pages/caixa/encerra_caixa/encerra_caixa_model.h"
#include "pages/caixa/encerramento_page/encerramento_page_model.h"
#include "pages/caixa/meu_caixa/meu_caixa_model.h"
#include "shared/log/log_service.h"

#include <any>

namespace pdv {

namespace {

// A use case built as its screen opens; one that can't be built (no configuration, no database) is none,
// and the screen says so when it is needed.
template <class Make>
auto builtOrNone(const QString &what, Make make) -> decltype(make()) {
    // The result type is whatever make() returns, so it must accept nullptr, as a shared pointer
    // does. Only exceptions derived from std::exception become null; others go on to the caller.
    try {
        return make();
    } catch (const std::exception &e) {
        // The two-argument arg() fills both markers in one pass, so a "%1" inside the exception's
        // text is left as it is. For "sangria" the line begins "(ROTAS): sangria indisponível: ".
        LogService::e(QStringLiteral("(ROTAS): %1 indisponível: %2").arg(what, QString::fromUtf8(e.what())));
        return nullptr;
    }
}

// Params can't be deduced from the arguments, so each route names it; the reader and the maker are
// deduced.
template <class Params, class Read, class Make>
FFRoute caixaScreen(const QString &name, const QString &path, const QString &page, const QString &qmlFile, Read read,
                    Make make) {
    // Everything is captured by copy, because the function runs when the page opens, after the
    // arguments of this call are gone.
    return {name, path, [name, page, qmlFile, read, make](const FFParameters &parameters, const PageServices &s) {
                // Read before the services are checked, since the placeholder's model carries the
                // parameters too.
                Params params = read(parameters);
                // The makers dereference the dialogs without testing them and rely on this check.
                if (!s.screens || !s.screens->dialogs) {
                    return BuiltPage{kPlaceholderPage.toString(),
                                     std::make_unique<RoutePageModel>(name, page, std::any(std::move(params)))};
                }
                return BuiltPage{qmlFile, make(s.router, *s.screens, std::move(params))};
            }};
}

// Holding the use case as a by-value parameter keeps it alive until the print ends, even if the
// page that started it has closed.
QCoro::Task<> imprimirEncerramento(std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase> print, QString operacaoId,
                                   ImpressoraEntityStruct impressora) {
    QCoro::Task<> printing = print->execute(std::move(operacaoId), ImpressoraEntity::fromStruct(impressora));
    co_await std::move(printing);
}

// Each use case is wrapped on its own, so one that fails leaves the others available. Capturing
// `s` by reference is fine, as builtOrNone runs the lambda before it returns.
std::unique_ptr<QObject> makeMeuCaixaModel(Router &router, const ScreenServices &s, UsuarioPdvParams params) {
    MeuCaixaServices services{
        router,
        *s.dialogs,
        s.notifier,
        s.prompter,
        s.clock,
        s.checkInternet,
        builtOrNone(QStringLiteral("acesso ao caixa"), [&s] { return makeAcessoCaixaUseCase(s.databases); }),
        builtOrNone(QStringLiteral("movimentações"), [] { return makeFindManyCurrentMovimentacoes(); }),
        builtOrNone(QStringLiteral("sangria"), [] { return makeRegistrySangriaCurrentOperacao(); }),
        builtOrNone(QStringLiteral("suprimento"), [] { return makeRegistrySuprimentoCurrentOperacao(); }),
    };
    return std::make_unique<MeuCaixaModel>(std::move(services), std::move(params));
}

std::unique_ptr<QObject> makeEncerramentoPageModel(Router &router, const ScreenServices &s, ResponsavelParams params) {
    // Both factories run inside the lambda, so a failure to build the operation reader also leaves
    // the print null.
    const std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase> print =
        builtOrNone(QStringLiteral("impressão do fechamento"),
                    [&s] { return makePrintEncerramentoByOpereacaoId(makeGetOperacaoByIdUseCase(), &s.databases); });
    ImprimirEncerramento imprimir;
    // Without the use case the function stays empty, so the page can test for it instead of
    // calling through a null pointer.
    if (print) {
        imprimir = [print](QString operacaoId, ImpressoraEntityStruct impressora) {
            return imprimirEncerramento(print, std::move(operacaoId), std::move(impressora));
        };
    }
    // The closing use case and the pending store may be null here, and neither stops the page from
    // opening.
    EncerramentoPageServices services{
        router,
        *s.dialogs,
        s.notifier,
        s.databases,
        builtOrNone(QStringLiteral("encerramento"), [] { return makeEncerraCurrentOperacaoUseCase(); }),
        std::move(imprimir),
        builtOrNone(QStringLiteral("fechamento a imprimir"), [&s] { return makeFechamentoPendenteStore(s.databases, s.clock); }),
    };
    return std::make_unique<EncerramentoPageModel>(std::move(services), std::move(params));
}

// The string is the parameter's key, so whoever navigates to this page must send the user under
// exactly this name.
UsuarioPdvParams lerUsuarioPdv(const FFParameters &p) {
    return {p.getParam<UsuarioPdvEntityStruct>(QStringLiteral("usuarioPdv"))};
}

ResponsavelParams lerResponsavel(const FFParameters &p) {
    return {p.getParam<UsuarioPdvEntityStruct>(QStringLiteral("responsavel"))};
}

} // namespace

// The reader and the maker must agree on the params type named here, or the route doesn't compile.
FFRoute meuCaixaRoute() {
    return caixaScreen<UsuarioPdvParams>(QStringLiteral("MeuCaixa"), QStringLiteral("/meuCaixa"),
                                         QStringLiteral("MeuCaixaWidget"),
                                         QStringLiteral("pages/caixa/meu_caixa/MeuCaixaWidget.qml"), &lerUsuarioPdv,
                                         &makeMeuCaixaModel);
}

// The first name is the route's; the one ending in "Widget" is used only for the placeholder's
// model.
FFRoute encerramentoPageRoute() {
    return caixaScreen<ResponsavelParams>(
        QStringLiteral("EncerramentoPage"), QStringLiteral("/encerramentoPage"), QStringLiteral("EncerramentoPageWidget"),
        QStringLiteral("pages/caixa/encerramento_page/EncerramentoPageWidget.qml"), &lerResponsavel,
        &makeEncerramentoPageModel);
}

// Takes no parameters and doesn't look at the screens' services, so it opens even where the other
// two routes show the placeholder.
FFRoute encerraCaixaRoute() {
    return {QStringLiteral("encerraCaixa"), QStringLiteral("/encerraCaixa"), [](const FFParameters &, const PageServices &s) {
                return BuiltPage{QStringLiteral("pages/caixa/encerra_caixa/EncerraCaixaWidget.qml"),
                                 std::make_unique<EncerraCaixaModel>(s.router)};
            }};
}

} // namespace pdv
