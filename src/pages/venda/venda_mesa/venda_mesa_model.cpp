/*
 * Runs the screen for a sale kept on a table: it loads the product groups and the table, and holds
 * back saving, payment, cancelling and leaving until the table is ready. startAsync() launches
 * both loads side by side; the table either comes ready from the route's parameters or through a
 * watch whose results go to handleMesaResult(). The paths share m_vendaShown for the loading
 * state, mesaReady() for the gate, m_watchGeneration for which watch still counts and m_lockHeld
 * for the lock to give back. A coroutine can outlive the screen, so those that use the model after
 * a co_await hold it through a QPointer and test it first.
 */
#include "pages/venda/venda_mesa/venda_mesa_model.h"

#include "app_kit/app_router.h"
#include "pages/venda/venda_shared/helpers/venda_cancel_flow.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

#include <exception>

namespace pdv {

namespace {

const QString kVendaMesaTag = QStringLiteral("VENDA MESA");
const QString kMesaComErro = QStringLiteral("Ocorreu um erro com esta mesa. Contate o Administrador");
const QString kMesaSemSincronia = QStringLiteral("Nao foi possivel sincronizar a mesa. Verifique a conexao.");
const QString kMesaWatchFalhou = QStringLiteral("Ocorreu um erro ao sincronizar a mesa.");

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The failure may be null, as when watchMesa hands back an empty watch without throwing; then only
// the text is logged.
void logVendaMesa(const QString &what, const std::exception_ptr &failure) {
    if (failure) LogService::e(QStringLiteral("(%1): %2").arg(kVendaMesaTag, what), failure);
    else LogService::e(QStringLiteral("(%1): %2").arg(kVendaMesaTag, what));
}

const QString kMesaComValorInvalido = QStringLiteral("A mesa no servidor tem um valor inválido");

/// Why the server's copy was not taken. One that came but was refused (a value another terminal wrote that
/// the sale doesn't allow) says so and which value, on a second line: the connection worked, and blaming it
/// sends the operator after the wrong fault. Only a copy that never came asks to check the connection.
QString motivoSemCopia(const std::exception_ptr &failure) {
    // Rethrowing is how the type behind the exception_ptr is told apart. A null failure and any
    // other exception type both fall through to the connection message.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const InvalidDocumentError &e) {
            return kMesaComValorInvalido + u'\n' + e.message();
        } catch (...) {
        }
    }
    return kMesaSemSincronia;
}

void goToAbrirMesas(Router &router, const OptionalUsuario &usuario) {
    router.replaceNamed(QStringLiteral("AbrirMesas"), withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(usuario)}}));
}

// The table-failure dialog's "Ok": back to the table list, and the dialog goes with the screen.
QCoro::Task<> voltarParaMesas(QPointer<Router> router, OptionalUsuario usuario, DialogCloser close) {
    // The router is held weakly and the closer may be empty, so each is tested on its own: with
    // the router gone, the dialog still closes.
    if (router) goToAbrirMesas(*router, usuario);
    if (close) close();
    co_return;
}

// The unsaved-items dialog's "Sair sem salvar": the table is left as it is stored.
QCoro::Task<> sairSemSalvar(std::function<QCoro::Task<>(VendaEntityStruct)> back, QPointer<Router> router,
                            VendaEntityStruct venda, OptionalUsuario usuario) {
    // Navigation waits for this task. If it throws, the exception goes on to the caller and the
    // screen stays where it is.
    QCoro::Task<> leaving = back(std::move(venda));
    co_await std::move(leaving);
    if (router) goToAbrirMesas(*router, usuario);
}

} // namespace

// The base takes services.screen before services is moved from, and the bar is built from
// m_services, not from the emptied parameter. This relies on m_services being declared before
// m_navBar, since members are initialised in declaration order.
VendaMesaModel::VendaMesaModel(VendaMesaServices services, VendaMesaParams params, QObject *parent)
    : VendaScreenModel(services.screen, parent), m_services(std::move(services)), m_params(std::move(params)),
      m_navBar(new NavBarSalesModel(m_services.menu, m_services.openConta, this)) {
    // Opened from the list, the table was locked for this screen; a shared sale handed over (a new table,
    // back from payment or history) is still locked by this terminal.
    const QString mesaId = m_params.mesaIdFromList.value_or(QString());
    if (m_params.existentMesa && !m_params.fromContext && !mesaId.isEmpty()) m_lockHeld = mesaId;
    // A sale that is not shared, or has no id, leaves m_lockHeld empty, and releaseHeldLock() then
    // does nothing.
    if (m_params.existentMesa && m_params.fromContext && m_params.fromContext->vendaCompartilhada() &&
        !m_params.fromContext->id().isEmpty())
        m_lockHeld = m_params.fromContext->id();
    QPointer<VendaMesaModel> self(this);
    NavBarSalesHost host;
    host.onPayment = [this] { return onPaymentClicked(); };
    host.onCancel = [this] { return onCancelVenda(); };
    host.onSave = [this] { return onSaveVenda(); };
    host.onNotReady = [self] {
        if (self) self->showMesaSyncingMessage();
    };
    attachNavBar(m_navBar, std::move(host));
}

// Raising the generation drops late watch results, and cancelling the timers withdraws their
// callbacks. The held lock is not touched here: destroying the model sends no release by itself.
VendaMesaModel::~VendaMesaModel() {
    cancelWatch();
    cancelTimers();
}

void VendaMesaModel::start() { detach(startAsync(), kVendaMesaTag); }

QCoro::Task<> VendaMesaModel::startAsync() {
    // A repeated start() must not open a second watch or load the groups twice.
    if (m_started) co_return;
    m_started = true;
    startKeyboardReader();
    setLoading(true);
    detach(loadGrupos(), kVendaMesaTag);
    // A QCoro task runs at once up to its first suspension, so with a handed-over sale
    // m_vendaShown is already true when recomputeLoading() runs below.
    detach(loadMesaWithCache(), kVendaMesaTag);
    recomputeLoading();
}

// Only the sale counts here: groups still on their way do not keep the loading state on.
void VendaMesaModel::recomputeLoading() { setLoading(!m_vendaShown); }

QCoro::Task<> VendaMesaModel::loadGrupos() {
    QPointer<VendaMesaModel> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> loading = loadGruposFrom(m_services.calls.grupoProdutosList);
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Missing groups end the screen just as a missing table does: the lock is released and the
    // dialog leads back to the list.
    if (failure) {
        logVendaMesa(QStringLiteral("os grupos não carregaram"), failure);
        handleMesaAuthoritativeFailure(kMesaComErro);
        co_return;
    }
    recomputeLoading();
}

QCoro::Task<> VendaMesaModel::loadMesaWithCache() {
    const QString mesaId = m_params.mesaIdFromList.value_or(QString());
    // Without a stored table to watch, the screen is shown and its gate opened straight away. The
    // gate opens even when no sale was set here, so ensureReady() alone does not prove that
    // venda() holds one; the actions test both.
    if (!m_params.existentMesa || m_params.fromContext || mesaId.isEmpty()) {
        if (m_params.existentMesa && m_params.fromContext) setVendaContext(m_params.fromContext);
        m_vendaShown = true;
        setMesaReady(true);
        recomputeLoading();
        co_return;
    }
    cancelWatch();
    // Read after cancelWatch(), so the number belongs to this watch. The first load raises the
    // generation from 0 to 1 and its watch carries 1; a second load would raise it to 2, and
    // whatever still arrives under 1 is ignored.
    const quint64 generation = m_watchGeneration;
    VendaMesaCalls::MesaWatch watch;
    std::exception_ptr failure;
    try {
        watch = m_services.calls.watchMesa(mesaId);
    } catch (...) {
        failure = std::current_exception();
    }
    // An empty watch counts as a failure too, because calling an empty std::function would throw.
    if (failure || !watch) {
        logVendaMesa(QStringLiteral("a mesa não carregou"), failure);
        handleMesaAuthoritativeFailure(kMesaComErro);
        co_return;
    }
    QCoro::Task<> watching = runWatch(std::move(watch), generation);
    co_await std::move(watching);
}

QCoro::Task<> VendaMesaModel::runWatch(VendaMesaCalls::MesaWatch watch, quint64 generation) {
    QPointer<VendaMesaModel> self(this);
    // A result of a watch the screen has let go of, or of a screen that is gone, is dropped.
    VendaMesaCalls::Listener listener = [self, generation](const CachedQueryResult<VendaEntityStruct> &result) {
        if (self && self->m_watchGeneration == generation) self->handleMesaResult(result);
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<> watching = watch(std::move(listener));
        co_await std::move(watching);
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested before m_watchGeneration is read through it. A watch that ends without an
    // exception is not an error. One that throws closes the table even after it became ready,
    // unlike an error carried inside a result.
    if (!failure || !self || m_watchGeneration != generation) co_return;
    logVendaMesa(QStringLiteral("a observação da mesa falhou"), failure);
    handleMesaAuthoritativeFailure(kMesaWatchFalhou);
}

// Usually runs more than once per watch. A cached copy shows the sale and ends the loading but
// leaves the gate shut; a later result with fromCache false opens it. Data is taken before the
// error is looked at, so a result carrying both still updates the sale.
void VendaMesaModel::handleMesaResult(const CachedQueryResult<VendaEntityStruct> &result) {
    LogService::d(QStringLiteral("(%1): Cache emission received: mesaId=%2, numeroMesa=%3, fromCache=%4, isStale=%5, "
                                 "hadError=%6")
                      .arg(kVendaMesaTag, m_params.mesaIdFromList.value_or(QString()),
                           result.data ? result.data->mesaInfo().numeroMesa() : QString(), boolText(result.fromCache),
                           boolText(result.isStale), boolText(result.hasError)));
    if (result.data) {
        setVendaContext(*result.data);
        if (!m_vendaShown) {
            m_vendaShown = true;
            recomputeLoading();
        }
    }
    // Fatal only while the gate is shut. Once a server copy has been in, an error result no longer
    // closes the table.
    if (result.hasError && !mesaReady()) {
        logVendaMesa(QStringLiteral("a cópia do servidor não chegou"), result.error);
        handleMesaAuthoritativeFailure(motivoSemCopia(result.error));
        return;
    }
    // A cached copy may be behind the server, so it must not open the gate.
    if (result.fromCache) return;
    setMesaReady(true);
    recomputeLoading();
    // A new result restarts the delay, so several in quick succession lead to one scroll after the
    // last.
    if (m_scrollTimer) m_services.screen.scheduler.cancel(*m_scrollTimer);
    QPointer<VendaMesaModel> self(this);
    m_scrollTimer = m_services.screen.scheduler.schedule(scrollDelay, [self] {
        if (!self) return;
        // The timer has fired, so its id is forgotten before anything else could try to cancel it.
        // The sale is read again below because it may have changed during the delay.
        self->m_scrollTimer.reset();
        if (self->venda() && !self->venda()->produtosLancados().empty()) self->requestScrollToEnd();
    });
}

void VendaMesaModel::handleMesaAuthoritativeFailure(const QString &message) {
    // Set directly, not through recomputeLoading(): m_vendaShown may still be false, which would
    // keep the loading state on under the dialog.
    setLoading(false);
    // The dialog only leads out of the table: nobody may be kept from it meanwhile.
    releaseHeldLock();
    detach(showMesaFailure(message), kVendaMesaTag);
}

void VendaMesaModel::leftFromOutside() { releaseHeldLock(); }

void VendaMesaModel::releaseHeldLock() {
    if (!m_lockHeld) return;
    // The id is copied and the field cleared before the release starts, so a second failure or
    // leftFromOutside() finds nothing left. If groups and table both fail, one release is sent.
    const QString mesaId = *m_lockHeld;
    m_lockHeld.reset();
    if (m_services.calls.releaseMesaLock) detach(m_services.calls.releaseMesaLock(mesaId), kVendaMesaTag);
}

QCoro::Task<> VendaMesaModel::showMesaFailure(QString message) {
    // Without its table the screen is gated everywhere: only "Ok" closes this, and it leaves the screen.
    const QPointer<Router> router(&m_services.router);
    const OptionalUsuario usuario = m_params.usuarioPdv;
    // The action captures a weak router and a copy of the user, not the model, so it can still run
    // once the model is gone.
    const DialogAction ok = [router, usuario](DialogCloser close) { return voltarParaMesas(router, usuario, std::move(close)); };
    QCoro::Task<> shown = m_services.dialogs.blockingError(std::move(message), QStringLiteral("Erro"), ok);
    co_await std::move(shown);
}

bool VendaMesaModel::ensureReady() {
    if (mesaReady()) return true;
    showMesaSyncingMessage();
    return false;
}

void VendaMesaModel::showMesaSyncingMessage() {
    setSyncingHint(true);
    // Each refusal restarts the full time: refused at 0 ms and again at 1000 ms, the hint goes at
    // 2500 ms, not at 1500 ms.
    if (m_hintTimer) m_services.screen.scheduler.cancel(*m_hintTimer);
    QPointer<VendaMesaModel> self(this);
    m_hintTimer = m_services.screen.scheduler.schedule(syncingHintTime, [self] {
        if (!self) return;
        self->m_hintTimer.reset();
        self->setSyncingHint(false);
    });
}

void VendaMesaModel::setSyncingHint(bool shown) {
    if (m_syncingHint == shown) return;
    m_syncingHint = shown;
    Q_EMIT syncingHintChanged();
}

void VendaMesaModel::setVendaContext(std::optional<VendaEntityStruct> venda) {
    // Watch results and finished actions pass through here as well, so each replaced sale is
    // stamped again. Without a user, or with one lacking an id, the sale keeps the responsible it
    // came with.
    if (venda && m_params.usuarioPdv && !m_params.usuarioPdv->id().isEmpty())
        venda->setUltimoResponsavel(*m_params.usuarioPdv);
    setVenda(std::move(venda));
}

void VendaMesaModel::showCameraScannerError(const QString &error) {
    LogService::e(QStringLiteral("Erro no scanner de câmera (Mesa): ") + error);
    VendaScreenModel::showCameraScannerError(error);
}

void VendaMesaModel::onActionFinished(const VendaEntityStruct &venda) { setVendaContext(venda); }

void VendaMesaModel::backToMesas() {
    const OptionalUsuario usuario = m_params.usuarioPdv;
    // The closure holds only a copy of the user and gets the router as an argument, so it does not
    // depend on this model still existing.
    navigateLater(m_services.router, [usuario](Router &router) { goToAbrirMesas(router, usuario); });
}

QCoro::Task<> VendaMesaModel::onSaveVenda() {
    if (!ensureReady() || !venda()) co_return;
    QPointer<VendaMesaModel> self(this);
    // A copy, because a watch result may replace venda() while the save is suspended.
    const VendaEntityStruct atual = *venda();
    std::exception_ptr failure;
    try {
        QCoro::Task<> saving = m_services.calls.mesaOnSaveMesa(atual);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // The operator reads what went wrong; the trace stays in the log.
        logVendaMesa(QStringLiteral("a mesa não foi salva"), failure);
        // Detached, so the save ends without waiting for the operator to close the dialog; the
        // table stays open for another try.
        detach(m_services.dialogs.informational(QStringLiteral("Erro ao salvar mesa"), {errorText(failure)}, false,
                                                false, QStringLiteral("Fechar")),
               kVendaMesaTag);
        co_return;
    }
    backToMesas();
}

QCoro::Task<> VendaMesaModel::onPaymentClicked() {
    if (!ensureReady() || !venda()) co_return;
    // The sale is serialised now, as it stood at the press; later changes do not reach the payment
    // route. Nothing is saved or released here, and the terminal keeps its lock.
    const Router::QueryParameters query = withoutNulls({
        {QStringLiteral("vendaContextParameter"), serializeParam(*venda())},
        {QStringLiteral("tipoVenda"), serializeParam(TipoVenda::mesa)},
    });
    navigateLater(m_services.router,
                  [query](Router &router) { router.replaceNamed(QStringLiteral("PagamentoInicio"), query); });
    co_return;
}

QCoro::Task<> VendaMesaModel::onCancelVenda() {
    if (!ensureReady() || !venda()) co_return;
    QPointer<VendaMesaModel> self(this);
    const VendaCancelCalls cancel{m_services.calls.authorize, m_services.calls.authorizeByPassword,
                                  m_services.calls.vendaCancelVenda};
    QCoro::Task<std::optional<TryBaseOutputStruct>> cancelling =
        cancelVendaComAutorizacao(m_services.dialogs, m_services.prompter, cancel, *venda());
    const std::optional<TryBaseOutputStruct> talvez = co_await std::move(cancelling);
    // No result means there is no outcome to show, so the table simply stays open. A result
    // without success shows its message and stays as well; only success leaves.
    if (!self || !talvez) co_return;
    const TryBaseOutputStruct &resultado = *talvez;
    if (!resultado.success()) {
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(resultado.message(),
                                                                    QStringLiteral("Erro ao cancelar venda"),
                                                                    schema::TiposDeNotificacao::error, std::nullopt, 130);
        co_await std::move(sheet);
        co_return;
    }
    backToMesas();
}

void VendaMesaModel::onNavigateBack() { detach(onNavigateBackAsync(), kVendaMesaTag); }

// With unsaved items the dialog decides, and its choices do their own navigation. Without them the
// table is let go first and backToMesas() follows. A failure on either way is reported and leaves
// the screen open.
QCoro::Task<> VendaMesaModel::onNavigateBackAsync() {
    if (!ensureReady()) co_return;
    if (!venda()) {
        backToMesas();
        co_return;
    }
    QPointer<VendaMesaModel> self(this);
    const VendaEntityStruct atual = *venda();
    const OptionalUsuario usuario = m_params.usuarioPdv;
    // The calls, sale, user and router are kept as locals because the dialog's choices may run
    // after the model, and m_services with it, is gone. The notifier can be a plain pointer since
    // it must outlive the model.
    const VendaMesaCalls calls = m_services.calls;
    const QPointer<Router> router(&m_services.router);
    Notifier *notifier = &m_services.notifier;
    bool unsaved = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> checking = calls.mesaHasNewItemsToSave(atual);
        unsaved = co_await std::move(checking);
        if (unsaved && self) {
            const VendaMesaCalls::DialogChoice salvar = [calls, atual, usuario] {
                // A route without a user saves with an empty one.
                return calls.saveMesaBlock(atual, usuario.value_or(UsuarioPdvEntityStruct()));
            };
            const VendaMesaCalls::DialogChoice sair = [calls, router, atual, usuario] {
                return sairSemSalvar(calls.mesaOnBackToMesasWithoutSave, router, atual, usuario);
            };
            QCoro::Task<> asking = calls.openHasNewItemsToSaveDialog(salvar, sair);
            co_await std::move(asking);
        } else if (self) {
            QCoro::Task<> leaving = calls.mesaOnBackToMesasWithoutSave(atual);
            co_await std::move(leaving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The table stays open: the operator may try again or save.
        logVendaMesa(QStringLiteral("a saída da mesa falhou"), failure);
        notifier->reportActionFailure(errorText(failure));
        co_return;
    }
    // Not after the dialog: it may have been closed without a choice, and leaving then would drop
    // the unsaved items.
    if (!unsaved && self) backToMesas();
}

// The running task is not stopped; its results and its failure merely stop matching the
// generation.
void VendaMesaModel::cancelWatch() { ++m_watchGeneration; }

void VendaMesaModel::cancelTimers() {
    if (m_hintTimer) m_services.screen.scheduler.cancel(*m_hintTimer);
    if (m_scrollTimer) m_services.screen.scheduler.cancel(*m_scrollTimer);
    m_hintTimer.reset();
    m_scrollTimer.reset();
}

} // namespace pdv
