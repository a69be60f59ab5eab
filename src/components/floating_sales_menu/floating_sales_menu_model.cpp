/*
 * Carries out the entry picked in the sales menu: identifying or cancelling the sale, or opening
 * the print or sales history. A raw value from QML becomes an intent in
 * floatingSalesMenuIntentFrom, and handleFloatingSalesMenuIntent passes that intent to one helper.
 * The identify and cancel helpers await a coroutine, catch what it throws and give it to
 * menuVendaFailure, which logs it and tells the reporter. No state is kept between calls: services
 * and context go by value into the coroutine frames, so they last across a suspension, while the
 * router and reporter are references and must outlive the work.
 */
#include "components/floating_sales_menu/floating_sales_menu_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "backend/schema/enums/enums.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <exception>

namespace pdv {

namespace {

const QString kMenuVendaTag = QStringLiteral("MENU VENDA");

void menuVendaRebuild(const FloatingSalesMenuContext &context) {
    if (context.rebuild) context.rebuild();
}

void menuVendaFailure(ActionFailureReporter &reporter, const QString &what, const QString &falha) {
    LogService::e(QStringLiteral("(%1): %2: %3").arg(kMenuVendaTag, what, falha));
    reporter.reportActionFailure(falha);
}

// Rethrows the stored exception to recover its type: a std::exception gets its text from
// errorText, anything else a fixed text.
QString menuVendaFailureText(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QCoro::Task<> menuVendaIdentify(FloatingSalesMenuServices services, FloatingSalesMenuContext context) {
    std::optional<SalesActionReturnStruct> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<SalesActionReturnStruct>> opening = services.openIdentify(context.venda);
        result = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        menuVendaFailure(services.reporter, QStringLiteral("a identificação falhou"), menuVendaFailureText(failure));
        co_return;
    }
    // Three outcomes end quietly here: no answer, an answer for another action, and a
    // SetIdentificacao answer without an updated sale. What remains is a sale that can be handed
    // on.
    if (!result || result->actionType() != schema::AvailableActionsInVenda::SetIdentificacao ||
        !result->hasUpdatedVenda()) {
        co_return;
    }
    if (context.onVendaChanged) context.onVendaChanged(result->updatedVenda());
}

QCoro::Task<> menuVendaCancel(FloatingSalesMenuServices services, FloatingSalesMenuContext context) {
    // Checked before cancelVenda, so the syncing message appears even when the screen gave no
    // cancel action.
    if (context.sincronizando) {
        if (context.showSyncingMessage) context.showSyncingMessage();
        co_return;
    }
    if (!context.cancelVenda) co_return;
    // The bar is redrawn once before the cancel starts and once after it ends. Without a cancel
    // action neither redraw happens.
    menuVendaRebuild(context);
    std::exception_ptr failure;
    try {
        QCoro::Task<> cancelling = context.cancelVenda();
        co_await std::move(cancelling);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, because the exception is held in failure; the bar
    // is thus redrawn before the error is reported.
    menuVendaRebuild(context);
    // Never left to escape unseen: a failed cancel must not look like a cancelled sale.
    if (failure) menuVendaFailure(services.reporter, QStringLiteral("o cancelamento falhou"), menuVendaFailureText(failure));
}

void menuVendaHistoricoImpressoes(const FloatingSalesMenuServices &services, const VendaEntityStruct &venda) {
    const std::optional<TipoVenda> tipo = deserializeEnum<TipoVenda>(venda.tipoVenda());
    // An unknown kind of sale is only logged; the reporter is not told.
    if (!tipo) {
        LogService::e(QStringLiteral("(%1): venda sem tipo, histórico de impressões não aberto").arg(kMenuVendaTag));
        return;
    }
    const UsuarioPdvEntityStruct usuario =
        venda.hasUltimoResponsavel() ? venda.ultimoResponsavel() : UsuarioPdvEntityStruct();
    // Only a table sale (mesa) passes its id on; for the other kinds vendaId stays empty.
    std::optional<QString> vendaId;
    if (*tipo == TipoVenda::mesa) vendaId = venda.id();
    services.openHistoricoImpressoes(services.router, *tipo, usuario, vendaId);
}

void menuVendaHistoricoVendas(Router &router, const VendaEntityStruct &venda) {
    // The whole sale travels as a serialized query parameter. Unlike the print history, an
    // unreadable kind does not stop the navigation here.
    const Router::QueryParameters query = withoutNulls({
        {QStringLiteral("tipoVenda"), serializeParam(deserializeEnum<TipoVenda>(venda.tipoVenda()))},
        {QStringLiteral("vendaContext"), serializeParam(venda)},
    });
    TransitionInfo transition;
    transition.hasTransition = true;
    transition.transitionType = TransitionType::RightToLeft;
    transition.duration = std::chrono::milliseconds(300);
    // The lambda holds its own copies of query and transition, so it does not depend on this
    // function's locals after the return.
    navigateLater(router, [query, transition](Router &r) {
        r.replaceNamed(QStringLiteral("HistoricoVendas"), query, {}, transition);
    });
}

} // namespace

QString toString(FloatingSalesMenuIntent intent) {
    switch (intent) {
    case FloatingSalesMenuIntent::identifyVenda: return QStringLiteral("FloatingSalesMenuIntent.identifyVenda");
    case FloatingSalesMenuIntent::cancelVenda: return QStringLiteral("FloatingSalesMenuIntent.cancelVenda");
    case FloatingSalesMenuIntent::historicoImpressoes:
        return QStringLiteral("FloatingSalesMenuIntent.historicoImpressoes");
    case FloatingSalesMenuIntent::historicoVendas: return QStringLiteral("FloatingSalesMenuIntent.historicoVendas");
    }
    // Reached only by a value outside the four enumerators, which gives a null string.
    return {};
}

std::optional<FloatingSalesMenuIntent> floatingSalesMenuIntentFrom(const QVariant &value) {
    // Nulls are turned away before the conversion: a null variant of type int would read as 0,
    // which is identifyVenda.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const int index = value.toInt(&ok);
    // The bound is the last enumerator: 3 gives historicoVendas, while 4 and -1 give none. An
    // entry appended to the enum must move this bound too.
    if (!ok || index < 0 || index > int(FloatingSalesMenuIntent::historicoVendas)) return std::nullopt;
    return static_cast<FloatingSalesMenuIntent>(index);
}

QCoro::Task<> handleFloatingSalesMenuIntent(FloatingSalesMenuServices services, FloatingSalesMenuIntent intent,
                                            FloatingSalesMenuContext context) {
    switch (intent) {
    case FloatingSalesMenuIntent::identifyVenda: {
        // The context can be moved because nothing reads it after this branch; services is copied
        // into the helper's frame.
        QCoro::Task<> identifying = menuVendaIdentify(services, std::move(context));
        co_await std::move(identifying);
        break;
    }
    case FloatingSalesMenuIntent::cancelVenda: {
        QCoro::Task<> cancelling = menuVendaCancel(services, std::move(context));
        co_await std::move(cancelling);
        break;
    }
    case FloatingSalesMenuIntent::historicoImpressoes:
        menuVendaHistoricoImpressoes(services, context.venda);
        break;
    case FloatingSalesMenuIntent::historicoVendas: menuVendaHistoricoVendas(services.router, context.venda); break;
    }
}

} // namespace pdv
