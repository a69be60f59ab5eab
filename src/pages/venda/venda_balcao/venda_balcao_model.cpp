/*
 * Runs a counter sale from opening to leaving: start loads the product groups and settles which
 * sale is on the screen, and the navigation bar calls back for payment, cancelling and saving.
 * Storage is reached through the calls in the services, and a refused result is shown to the
 * operator in a sheet. The steps are coroutines that may still be waiting when the model goes, so
 * they hold a QPointer to it and check it before touching members again. Leaving goes through
 * navigateLater, which replaces the route with the home or the payment page.
 */
#include "pages/venda/venda_balcao/venda_balcao_model.h"

#include "app_kit/app_router.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace pdv {

namespace {

const QString kVendaBalcaoTag = QStringLiteral("VENDA BALCAO");

// Both values go in through one arg call, so a percent marker inside the text is not substituted a
// second time.
void logVendaBalcao(const QString &what, const std::exception_ptr &failure) {
    if (failure) LogService::e(QStringLiteral("(%1): %2").arg(kVendaBalcaoTag, what), failure);
    else LogService::e(QStringLiteral("(%1): %2").arg(kVendaBalcaoTag, what));
}

// When withFromLogin is false the parameter is left out altogether; when it is true, fromLogin
// goes along with the text "false".
void replaceWithHome(Router &router, bool withFromLogin) {
    Router::QueryParameters query;
    if (withFromLogin) query.insert(QStringLiteral("fromLogin"), QStringLiteral("false"));
    router.replaceNamed(QStringLiteral("HomePage"), query);
}

// "Salvar e sair": a refused store keeps the operator on the screen with its message; the dialog closes.
QCoro::Task<> salvarESair(std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct)> upsert, QPointer<Router> router,
                          Notifier *notifier, VendaEntityStruct venda) {
    // This works on its own copies and a guarded router instead of the model, so the store can
    // finish after the screen has gone. The notifier is a plain pointer and must outlive the wait.
    QCoro::Task<TryBaseOutputStruct> saving = upsert(std::move(venda));
    const TryBaseOutputStruct resultado = co_await std::move(saving);
    if (!resultado.success()) {
        // Detached instead of awaited, so this task ends at once and its caller does not wait for
        // the sheet to be closed.
        detach(notifier->notifyUntilClosed(resultado.message(), QStringLiteral("Erro ao salvar venda"),
                                           schema::TiposDeNotificacao::error, std::nullopt, 130),
               kVendaBalcaoTag);
        co_return;
    }
    if (router) navigateLater(*router, [](Router &r) { replaceWithHome(r, true); });
}

// There is nothing to wait for, but the dialog takes both ways out as functions that return a
// task.
QCoro::Task<> sairSemSalvar(QPointer<Router> router) {
    if (router) navigateLater(*router, [](Router &r) { replaceWithHome(r, false); });
    co_return;
}

} // namespace

// Bases are initialised before members, so the base is built from services.screen before services
// is moved from. The navigation bar reads menu and openConta from m_services, so its declaration
// must stay below that member's.
VendaBalcaoModel::VendaBalcaoModel(VendaBalcaoServices services, VendaBalcaoParams params, QObject *parent)
    : VendaScreenModel(services.screen, parent), m_services(std::move(services)), m_params(std::move(params)),
      m_navBar(new NavBarSalesModel(m_services.menu, m_services.openConta, this)) {
    NavBarSalesHost host;
    // The handlers hold a bare this; the bar is a child object of the model, so Qt deletes it
    // along with the model.
    host.onPayment = [this] { return onPaymentClicked(); };
    host.onCancel = [this] { return onCancelVenda(); };
    host.onSave = [this] { return onSaveVenda(); };
    attachNavBar(m_navBar, std::move(host));
}

VendaBalcaoModel::~VendaBalcaoModel() = default;

void VendaBalcaoModel::start() { detach(startAsync(), kVendaBalcaoTag); }

QCoro::Task<> VendaBalcaoModel::startAsync() {
    // A second call returns at once, so the reader is not started twice and no second sale is
    // sought. The flag is set before the first wait, so this holds while the first run is still
    // going.
    if (m_started) co_return;
    m_started = true;
    startKeyboardReader();
    // Side by side: neither waits for the other, and a failure of one leaves the other going.
    QCoro::Task<> grupos = loadGrupos();
    // Calling a QCoro task starts it, so the sale is already under way before the first co_await.
    // Calling and awaiting one after the other would make the sale wait for the groups.
    QCoro::Task<> venda = startVenda();
    co_await std::move(grupos);
    co_await std::move(venda);
}

QCoro::Task<> VendaBalcaoModel::loadGrupos() {
    QPointer<VendaBalcaoModel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> loading = loadGruposFrom(m_services.calls.grupoProdutosList);
        co_await std::move(loading);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept here and the
        // sheet is shown further down.
        failure = std::current_exception();
    }
    if (!self || !failure) co_return;
    logVendaBalcao(QStringLiteral("os grupos não carregaram"), failure);
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(errorText(failure), QStringLiteral("Erro ao carregar grupos"),
                                                                schema::TiposDeNotificacao::error, std::nullopt, 130);
    co_await std::move(sheet);
}

QCoro::Task<> VendaBalcaoModel::startVenda() {
    QPointer<VendaBalcaoModel> self(this);
    // The sale from the route is taken up only with the flag set, a sale present and an id on it.
    // With the flag set but an empty id, the search for an unfinished sale goes ahead.
    if (m_params.existentVenda && m_params.existentVendaContext && !m_params.existentVendaContext->id().isEmpty()) {
        setVendaContext(m_params.existentVendaContext);
        co_return;
    }
    QCoro::Task<TryModifyVendaOutputStruct> recovering = m_services.calls.recuperaVendaNaoFinalizada();
    const TryModifyVendaOutputStruct recuperada = co_await std::move(recovering);
    if (!self) co_return;
    if (!recuperada.success()) {
        // Without a sale the screen offers no way out, so the sheet leads home, as a failed creation does.
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(recuperada.message(),
                                                                    QStringLiteral("Erro ao recuperar venda"),
                                                                    schema::TiposDeNotificacao::error, std::nullopt, 160);
        co_await std::move(sheet);
        if (self) goHome(false);
        co_return;
    }
    // A success without a sale, or with a sale that has no id, counts as nothing to recover and
    // falls through to a new sale.
    if (recuperada.hasVenda() && !recuperada.venda().id().isEmpty()) {
        const VendaEntityStruct venda = recuperada.venda();
        setVendaContext(venda);
        // A sale opened and left with nothing on it simply goes on as the new one; announcing its recovery
        // would send the cashier looking for an order that never was.
        if (venda.produtosLancados().empty() && venda.pagamentos().empty()) co_return;
        const QString numero = QString::number(venda.numeroVenda());
        QCoro::Task<> dialog = m_services.dialogs.informational(
            QStringLiteral("Venda número ") + numero + QStringLiteral(" recuperada"),
            {QStringLiteral("Finalize ou cancele para iniciar uma nova venda")}, false, false, QStringLiteral("Ok"));
        co_await std::move(dialog);
        co_return;
    }
    QCoro::Task<> creating = createNewVenda();
    co_await std::move(creating);
}

QCoro::Task<> VendaBalcaoModel::createNewVenda() {
    QPointer<VendaBalcaoModel> self(this);
    // Without a user in the route, the action receives an empty UsuarioPdvEntityStruct.
    QCoro::Task<TryModifyVendaOutputStruct> creating =
        m_services.calls.createNewVenda(m_params.usuarioPdv.value_or(UsuarioPdvEntityStruct()));
    const TryModifyVendaOutputStruct criada = co_await std::move(creating);
    if (!self) co_return;
    if (criada.success()) {
        // A success that carries no sale still sets a default one. It goes in through setVenda, so
        // the last responsible is not stamped here.
        setVenda(criada.hasVenda() ? criada.venda() : VendaEntityStruct());
        co_return;
    }
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(criada.message(), QStringLiteral("Erro ao criar venda balcão"),
                                                                schema::TiposDeNotificacao::error, std::nullopt, 130);
    co_await std::move(sheet);
    if (self) goHome(false);
}

// A sale taken up from the route or from recovery gets the route's user as its last responsible.
// With no user, or one without an id, the sale keeps the value it had; an empty venda is passed on
// as it is.
void VendaBalcaoModel::setVendaContext(std::optional<VendaEntityStruct> venda) {
    if (venda && m_params.usuarioPdv && !m_params.usuarioPdv->id().isEmpty())
        venda->setUltimoResponsavel(*m_params.usuarioPdv);
    setVenda(std::move(venda));
}

void VendaBalcaoModel::showCameraScannerError(const QString &error) {
    (void)error;
    detach(m_services.notifier.notifyUntilClosed(QStringLiteral("Houve um problema ao iniciar a leitura pela câmera."),
                                                 QStringLiteral("Erro na câmera"), schema::TiposDeNotificacao::warn),
           kVendaBalcaoTag);
}

void VendaBalcaoModel::goHome(bool withFromLogin) {
    // The lambda captures only the flag and gets the router as its argument, so it does not need
    // the model when it runs.
    navigateLater(m_services.router, [withFromLogin](Router &router) { replaceWithHome(router, withFromLogin); });
}

QCoro::Task<bool> VendaBalcaoModel::salvar(VendaEntityStruct venda) {
    QPointer<VendaBalcaoModel> self(this);
    QCoro::Task<TryBaseOutputStruct> saving = m_services.calls.upsertVenda(std::move(venda));
    const TryBaseOutputStruct resultado = co_await std::move(saving);
    // The result is looked at before the guard, so a finished store reports true even when the
    // model has gone. Callers therefore need a guard of their own.
    if (resultado.success()) co_return true;
    if (!self) co_return false;
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(resultado.message(), QStringLiteral("Erro ao salvar venda"),
                                                                schema::TiposDeNotificacao::error, std::nullopt, 130);
    co_await std::move(sheet);
    co_return false;
}

QCoro::Task<> VendaBalcaoModel::onSaveVenda() {
    if (!venda()) co_return;
    QPointer<VendaBalcaoModel> self(this);
    QCoro::Task<bool> saving = salvar(*venda());
    const bool salvo = co_await std::move(saving);
    // After a refusal salvar has already shown the reason, so the operator just stays on the
    // screen with the sale.
    if (self && salvo) goHome(false);
}

QCoro::Task<> VendaBalcaoModel::onPaymentClicked() {
    if (!venda()) co_return;
    QPointer<VendaBalcaoModel> self(this);
    QCoro::Task<> waiting = scheduler().sleep(paymentDelay);
    co_await std::move(waiting);
    // The sale may have been replaced or cleared during the pause, so it is checked again and only
    // then copied.
    if (!self || !venda()) co_return;
    VendaEntityStruct atual = *venda();
    std::vector<ProdutoLancadoEntityStruct> linhas = atual.produtosLancados();
    // One line not removed is enough to mark them all. With two lines and one removed, both get
    // lancadoPreviamente; with both removed, the sale goes on to payment unmarked.
    const bool algumaValida =
        std::any_of(linhas.begin(), linhas.end(), [](const ProdutoLancadoEntityStruct &l) { return !l.removido(); });
    // Coming back from payment, these lines count as launched before and the guard keeps them.
    if (algumaValida) {
        for (ProdutoLancadoEntityStruct &linha : linhas) linha.setLancadoPreviamente(true);
        atual.setProdutosLancados(linhas);
        setVenda(atual);
    }
    // Serialized after the marking, so the payment page receives the marked lines. The lambda
    // below keeps its own copy of the query.
    const Router::QueryParameters query = withoutNulls({
        {QStringLiteral("vendaContextParameter"), serializeParam(atual)},
        {QStringLiteral("tipoVenda"), serializeParam(TipoVenda::balcao)},
    });
    navigateLater(m_services.router,
                  [query](Router &router) { router.replaceNamed(QStringLiteral("PagamentoInicio"), query); });
}

QCoro::Task<> VendaBalcaoModel::onCancelVenda() {
    if (!venda()) co_return;
    QPointer<VendaBalcaoModel> self(this);
    QCoro::Task<std::optional<TryBaseOutputStruct>> cancelling =
        cancelVendaComAutorizacao(m_services.dialogs, m_services.prompter, m_services.calls.cancel, *venda());
    const std::optional<TryBaseOutputStruct> talvez = co_await std::move(cancelling);
    // No value means there is no outcome to report: the sale stays on the screen and nothing is
    // shown.
    if (!self || !talvez) co_return;
    if (!talvez->success()) {
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(talvez->message(), QStringLiteral("Erro ao cancelar venda"),
                                                                    schema::TiposDeNotificacao::error, std::nullopt, 130);
        co_await std::move(sheet);
        co_return;
    }
    // The new sale is made before the success sheet opens, so the counter does not have to wait
    // for that sheet to be closed.
    QCoro::Task<> creating = createNewVenda();
    co_await std::move(creating);
    if (!self) co_return;
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(QStringLiteral("Venda cancelada com sucesso"),
                                                                QStringLiteral("Sucesso"),
                                                                schema::TiposDeNotificacao::success, std::nullopt, 130);
    co_await std::move(sheet);
}

void VendaBalcaoModel::onNavigateBack() { detach(onNavigateBackAsync(), kVendaBalcaoTag); }

QCoro::Task<> VendaBalcaoModel::onNavigateBackAsync() {
    if (!venda()) {
        goHome(false);
        co_return;
    }
    QPointer<VendaBalcaoModel> self(this);
    // The dialog's choices may run after the model has gone, so what they need is copied out here.
    // "Salvar e sair" thus stores the same sale that was checked for unsaved items.
    const VendaEntityStruct atual = *venda();
    const VendaBalcaoCalls calls = m_services.calls;
    const QPointer<Router> router(&m_services.router);
    Notifier *notifier = &m_services.notifier;
    std::exception_ptr failure;
    bool unsaved = false;
    try {
        QCoro::Task<bool> checking = calls.hasNewItemsToSave(atual);
        unsaved = co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // When the check fails it is unknown whether items would be lost, so the operator stays on the
    // screen.
    if (failure) {
        logVendaBalcao(QStringLiteral("a saída do balcão falhou"), failure);
        notifier->reportActionFailure(errorText(failure));
        co_return;
    }
    if (!unsaved) {
        goHome(false);
        co_return;
    }
    // This local hides the member function salvar; it goes through salvarESair, which does not
    // touch the model.
    const VendaBalcaoCalls::DialogChoice salvar = [calls, router, notifier, atual] {
        return salvarESair(calls.upsertVenda, router, notifier, atual);
    };
    const VendaBalcaoCalls::DialogChoice sair = [router] { return sairSemSalvar(router); };
    // Each choice does its own navigation, so nothing remains to be done once the dialog is gone.
    QCoro::Task<> asking = calls.openHasNewItemsToSaveDialog(salvar, sair);
    co_await std::move(asking);
}

} // namespace pdv
