/*
 * Opens QML dialogs over the router's overlay and turns the way one closes into a value its opener
 * can co_await. A DialogSession joins the two sides: the view gets it as a property, finish stores
 * the answer and asks the dialog to close, and closed or the destructor then completes the future
 * that showUrl is waiting on. The DialogHost methods gather a dialog's texts and flags, open it
 * through show and convert the bare QVariant into a bool, a reason or nothing. Ownership runs from
 * overlay to dialog to session, so tearing down the window also ends the wait. Actions can outlive
 * their dialog, so closers hold the session weakly.
 */
#include "ui/dialogs/dialog_host.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <numbers>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("DIALOGO");

// Only a truly empty text takes the fallback; a text of spaces is shown as it is.
QString textOr(const QString &text, const QString &fallback) {
    return text.isEmpty() ? fallback : text;
}

// The action is taken by value so that it lives in this coroutine's frame: a lambda coroutine
// keeps its captures in the closure, which must last until the awaited work ends, even if the
// session and its action map go first.
QCoro::Task<> runAction(DialogAction action, DialogCloser close) {
    QCoro::Task<> work = action(std::move(close));
    co_await std::move(work);
}

// An already completed task, so that run can return one for a name with no action.
QCoro::Task<> nothing() {
    co_return;
}

// Keeps "closed without an answer" (nullopt) apart from an explicit false; toBool alone would turn
// both into false.
std::optional<bool> boolResult(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toBool();
}

} // namespace

// A reason counts only if something is left after trimming: "  erro " gives "erro", while "   "
// gives nullopt.
std::optional<QString> acceptedReason(const QString &typed) {
    QString reason = typed.trimmed();
    if (reason.isEmpty()) return std::nullopt;
    return reason;
}

// Case and outer spaces are ignored on both sides, so " excluir " matches "EXCLUIR". An empty
// confirm word is matched by a blank entry.
bool confirmWordMatches(const QString &typed, const QString &confirmWord) {
    return typed.trimmed().toLower() == confirmWord.trimmed().toLower();
}

// Shows the word in capitals whatever its own case, which confirmWordMatches allows for: "excluir"
// reads as "EXCLUIR" and can still be typed in lower case.
QString confirmWordLabel(const QString &confirmWord) {
    return QStringLiteral("Digite \"%1\" para confirmar").arg(confirmWord.toUpper());
}

// Cuts a line at its colon so that the label can be styled apart from the value: "Total:10" gives
// "Total: " and "10". The label gets its colon and a space back, and the value is not trimmed. A
// line with no colon comes back whole as the value, with an empty label.
LabeledLine splitLabeledLine(const QString &line) {
    const QStringList pieces = line.split(QLatin1Char(':'));
    if (pieces.size() < 2) return {QString(), line};
    return {pieces.at(0) + QStringLiteral(": "), pieces.at(1)};
}

// Horizontal swing for t from 0 to 1: ten full sine waves whose height shrinks linearly from 8 to
// 0. At t = 0.025 the sine is at its first peak and the offset is 0.975 * 8 = 7.8; at t = 1 it is
// back at rest.
double shakeOffset(double t) {
    return (1 - t) * 8 * std::sin(t * 20 * std::numbers::pi);
}

DialogSession::DialogSession(ActionFailureReporter &reporter, QString tag)
    : m_reporter(reporter), m_tag(std::move(tag)) {
    // The promise is started here so that a future taken from it before the dialog opens is
    // already a running one.
    m_promise.start();
}

DialogSession::~DialogSession() {
    // A dialog torn down with its window still answers its opener, with no value.
    resolve();
}

// The first answer wins: a later call asks for closing again but leaves the stored value alone. An
// invalid value is stored as a null pointer variant, which is valid yet null, so that "closed with
// no value" also counts as an answer and cannot be replaced. The opener is not resumed here but in
// resolve.
void DialogSession::finish(const QVariant &value) {
    if (m_done) return;
    if (!m_value.isValid()) m_value = value.isValid() ? value : QVariant::fromValue(nullptr);
    Q_EMIT closeRequested();
}

// The m_done check keeps a repeated call from scheduling the deletion twice. deleteLater lets the
// dialog finish the handler it may be calling from; the session is its child and goes with it.
void DialogSession::closed() {
    if (m_done) return;
    resolve();
    if (QObject *dialog = parent()) dialog->deleteLater();
}

void DialogSession::resolve() {
    if (m_done) return;
    // Set before the promise is touched, so that a nested call or the destructor cannot complete
    // it a second time.
    m_done = true;
    const bool closedByButton = m_value.isValid() && !m_value.isNull();
    // The null placeholder from finish becomes an invalid QVariant, so openers need to test only
    // one form of "no value".
    m_promise.addResult(closedByButton ? m_value : QVariant());
    m_promise.finish();
}

// A name without an action gives a task that is already done. Otherwise the action receives a
// closer and decides itself when, or whether, to call it; running an action does not close the
// dialog.
QCoro::QmlTask DialogSession::run(const QString &name) {
    const auto it = m_actions.find(name);
    if (it == m_actions.end()) return qmlAction(nothing(), m_tag, &m_reporter);
    // The action may still be running when the dialog is destroyed, and the closer then does
    // nothing.
    const DialogCloser close = [self = QPointer<DialogSession>(this)] {
        if (self) self->finish(QVariant());
    };
    return qmlAction(runAction(it->second, close), m_tag, &m_reporter);
}

// An empty function is not stored, so callers can pass an optional action straight through and run
// treats its name as unknown.
void DialogSession::setAction(const QString &name, DialogAction action) {
    if (action) m_actions[name] = std::move(action);
}

CantProceedMesaOpDialogModel::CantProceedMesaOpDialogModel(std::function<QCoro::Task<>()> onRetry,
                                                           DialogAction onDismiss, AppRouter &router,
                                                           ActionFailureReporter &reporter, DialogCloser close,
                                                           QObject *parent)
    : PageModel(parent), m_onRetry(std::move(onRetry)), m_onDismiss(std::move(onDismiss)), m_router(router),
      m_reporter(reporter), m_close(std::move(close)) {}

void CantProceedMesaOpDialogModel::retry() {
    detach(retryAsync(), kTag);
}

void CantProceedMesaOpDialogModel::sair() {
    detach(sairAsync(), kTag);
}

// Does nothing without a retry callback or while a check is running. After the co_await this model
// may be gone, so what follows uses only locals, the reporter pointer and the guarded self.
QCoro::Task<> CantProceedMesaOpDialogModel::retryAsync() {
    if (!m_onRetry || m_isChecking) co_return;
    QPointer<CantProceedMesaOpDialogModel> self(this);
    ActionFailureReporter *reporter = &m_reporter;
    // Our own copy: the notice may be taken down (and this model with it) while the retry runs.
    const std::function<QCoro::Task<>()> onRetry = m_onRetry;
    // Raised before the callback is called, because a QCoro task starts running at the call; from
    // here a second retry and sair are both turned away.
    setChecking(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<> work = onRetry();
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao verificar a conexão").arg(kTag), failure);
        reporter->reportActionFailure(errorText(failure));
    }
    // Reached on success and on failure alike, so a failed retry leaves the buttons usable again.
    if (self) self->setChecking(false);
}

// Leaving is refused while a retry is running. A given onDismiss takes over entirely, closing
// included; without one the user is sent to the home page and the notice is closed.
QCoro::Task<> CantProceedMesaOpDialogModel::sairAsync() {
    if (m_isChecking) co_return;
    ActionFailureReporter *reporter = &m_reporter;
    std::exception_ptr failure;
    try {
        if (m_onDismiss) {
            // A local copy keeps the callback and its captures alive if closing the notice
            // destroys this model before the work ends.
            const DialogAction onDismiss = m_onDismiss;
            QCoro::Task<> work = onDismiss(m_close);
            co_await std::move(work);
        } else {
            m_router.instance().replaceNamed(QStringLiteral("HomePage"),
                                             {{QStringLiteral("fromLogin"), boolToText(false)}});
            m_close();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao sair do aviso").arg(kTag), failure);
        reporter->reportActionFailure(errorText(failure));
    }
}

// Signals only a real change, and after the member is set, so that listeners read the new state.
void CantProceedMesaOpDialogModel::setChecking(bool checking) {
    if (m_isChecking == checking) return;
    m_isChecking = checking;
    Q_EMIT isCheckingChanged();
    onUpdate();
}

DialogHost::DialogHost(QQmlEngine &engine, AppRouter &router, ActionFailureReporter &reporter)
    : m_engine(engine), m_router(router), m_reporter(reporter) {}

// The session has no parent yet. It must be handed to open, which gives it to the dialog or
// deletes it.
DialogSession *DialogHost::newSession() {
    return new DialogSession(m_reporter, kTag);
}

// Takes ownership of the session in every outcome. On failure it deletes the session, whose
// destructor resolves the promise, so the opener resumes with no value instead of waiting forever.
QObject *DialogHost::open(const QUrl &file, QVariantMap properties, DialogSession *session) {
    QQuickItem *overlay = m_router.overlayOrNull();
    if (!overlay) {
        LogService::w(QStringLiteral("(%1): sem janela para abrir o diálogo %2").arg(kTag, file.fileName()));
        delete session;
        return nullptr;
    }
    QQmlComponent component(&m_engine, file);
    // A component that is still loading is not ready either, so the file must load synchronously,
    // as one from the resources does.
    if (!component.isReady()) {
        LogService::e(QStringLiteral("(%1): o diálogo %2 não abriu: %3")
                          .arg(kTag, file.fileName(), component.errorString()));
        delete session;
        return nullptr;
    }
    // Inserted last, so these two replace entries of the same name from the caller. As initial
    // properties they are set before the dialog's bindings are first evaluated.
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(session));
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay));
    QObject *dialog = component.createWithInitialProperties(properties);
    if (!dialog) {
        LogService::e(QStringLiteral("(%1): o diálogo %2 não abriu: %3")
                          .arg(kTag, file.fileName(), component.errorString()));
        delete session;
        return nullptr;
    }
    // The "parent" property above is the visual parent; this one is ownership. When the overlay
    // dies, so do the dialog and its session, and the opener is answered.
    dialog->setParent(overlay);
    session->setParent(dialog);
    // Connected before the dialog opens, so that a finish called while it is opening still closes
    // it.
    QObject::connect(session, &DialogSession::closeRequested, dialog,
                     [dialog] { QMetaObject::invokeMethod(dialog, "close"); });
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QCoro::Task<QVariant> DialogHost::show(QString file, QVariantMap properties, DialogSession *session) {
    const QUrl url(QStringLiteral("qrc:/Pdv/ui/dialogs/%1.qml").arg(file));
    QCoro::Task<QVariant> shown = showUrl(url, std::move(properties), session);
    const QVariant value = co_await std::move(shown);
    co_return value;
}

QCoro::Task<QVariant> DialogHost::showUrl(QUrl file, QVariantMap properties, DialogSession *session) {
    // Taken before open, which may delete the session; the future stays usable after that and
    // already holds the empty result.
    QFuture<QVariant> result = session->result();
    open(file, std::move(properties), session);
    const QVariant value = co_await result;
    co_return value;
}

QCoro::Task<QVariant> DialogHost::custom(QUrl file, QVariantMap properties) {
    QCoro::Task<QVariant> shown = showUrl(std::move(file), std::move(properties), newSession());
    const QVariant value = co_await std::move(shown);
    co_return value;
}

// Gives true or false as the view answered, or nullopt when it closed without a value. The
// fallback title asks about deleting a printer, so other uses need their own title.
QCoro::Task<std::optional<bool>> DialogHost::confirm(QString title, QString confirmText, QString cancelText,
                                                     QString description, EnterPresses enterPresses) {
    const QVariantMap properties{
        {QStringLiteral("cancelIsDefault"), enterPresses == EnterPresses::cancel},
        {QStringLiteral("title"), textOr(title, QStringLiteral("Tem certeza que deseja excluir essa impressora?"))},
        {QStringLiteral("confirmText"), textOr(confirmText, QStringLiteral("Confirmar"))},
        {QStringLiteral("cancelText"), cancelText},
        {QStringLiteral("description"), description},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("ConfirmationDialogWidget"), properties, newSession());
    const QVariant value = co_await std::move(dialog);
    co_return boolResult(value);
}

QCoro::Task<> DialogHost::error(QString message, QString title, DialogAction onConfirm) {
    QCoro::Task<> shown = showError(std::move(message), std::move(title), std::move(onConfirm), true);
    co_await std::move(shown);
}

QCoro::Task<> DialogHost::blockingError(QString message, QString title, DialogAction onConfirm) {
    QCoro::Task<> shown = showError(std::move(message), std::move(title), std::move(onConfirm), false);
    co_await std::move(shown);
}

QCoro::Task<> DialogHost::showError(QString message, QString title, DialogAction onConfirm, bool dismissible) {
    DialogSession *session = newSession();
    // Set before the dialog is shown, since the view can run "ok" as soon as it is open.
    session->setAction(QStringLiteral("ok"), std::move(onConfirm));
    const QVariantMap properties{
        {QStringLiteral("title"), textOr(title, QStringLiteral("Erro"))},
        {QStringLiteral("message"), textOr(message, QStringLiteral("O valor final do produto não pode ser negativo"))},
        {QStringLiteral("dismissible"), dismissible},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("ErrorDialogWidget"), properties, session);
    const QVariant closedWith = co_await std::move(dialog);
    Q_UNUSED(closedWith)
}

QCoro::Task<> DialogHost::informational(QString title, QStringList lines, bool labeledLines, bool showCancel,
                                        QString confirmText, QString cancelText) {
    const QVariantMap properties{
        {QStringLiteral("title"), textOr(title, QStringLiteral("Indisponível"))},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("labeledLines"), labeledLines},
        {QStringLiteral("showCancel"), showCancel},
        {QStringLiteral("confirmText"), confirmText},
        {QStringLiteral("cancelText"), cancelText},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("InformationalDialogWidget"), properties, newSession());
    const QVariant closedWith = co_await std::move(dialog);
    Q_UNUSED(closedWith)
}

// The closer given to onCancel finishes with no value, so a dialog closed that way gives nullopt,
// not false.
QCoro::Task<std::optional<bool>> DialogHost::success(QString title, bool showCancel, QString confirmText,
                                                     QString cancelText, DialogAction onCancel, QString richTitle) {
    DialogSession *session = newSession();
    session->setAction(QStringLiteral("cancel"), std::move(onCancel));
    const QVariantMap properties{
        {QStringLiteral("title"), textOr(title, QStringLiteral("Encerramento Concluido. Deseja imprimir?"))},
        {QStringLiteral("richTitle"), richTitle},
        {QStringLiteral("showCancel"), showCancel},
        {QStringLiteral("confirmText"), textOr(confirmText, QStringLiteral("Confirmar"))},
        {QStringLiteral("cancelText"), cancelText},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("SuccessDialogWidget"), properties, session);
    const QVariant value = co_await std::move(dialog);
    co_return boolResult(value);
}

QCoro::Task<std::optional<QString>> DialogHost::cancelReason(QString title, QString subtitle, QString confirmText,
                                                             QString cancelText) {
    const QVariantMap properties{
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("confirmText"), confirmText},
        {QStringLiteral("cancelText"), cancelText},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("CancelReasonDialogWidget"), properties, newSession());
    const QVariant value = co_await std::move(dialog);
    // The view hands back what was typed; the rule decides what counts as a reason.
    std::optional<QString> reason;
    // A dismissed dialog and a blank reason both come out as nullopt, so the caller cannot tell
    // them apart.
    if (value.isValid()) reason = acceptedReason(value.toString());
    co_return reason;
}

QCoro::Task<std::optional<bool>> DialogHost::confirmWithText(QString title, QString message, QString confirmText,
                                                             QString backText, QString confirmWord) {
    const QVariantMap properties{
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
        {QStringLiteral("confirmText"), confirmText},
        {QStringLiteral("backText"), backText},
        {QStringLiteral("confirmWord"), confirmWord},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("ConfirmWithTextDialogWidget"), properties, newSession());
    const QVariant value = co_await std::move(dialog);
    co_return boolResult(value);
}

QCoro::Task<> DialogHost::cantProceedMesaOp(QString title, std::function<QCoro::Task<>()> onRetry,
                                            DialogAction onDismiss) {
    DialogSession *session = newSession();
    const DialogCloser close = [self = QPointer<DialogSession>(session)] {
        if (self) self->finish(QVariant());
    };
    // The model is a child of the session, so it goes with the dialog, or with the session when
    // open fails.
    auto *model = new CantProceedMesaOpDialogModel(std::move(onRetry), std::move(onDismiss), m_router, m_reporter,
                                                   close, session);
    const QVariantMap properties{
        {QStringLiteral("title"), textOr(title, QStringLiteral("Erro ao realizar operação"))},
        {QStringLiteral("model"), QVariant::fromValue<QObject *>(model)},
    };
    QCoro::Task<QVariant> dialog = show(QStringLiteral("CantProceedMesaOpDialog"), properties, session);
    const QVariant closedWith = co_await std::move(dialog);
    Q_UNUSED(closedWith)
}

} // namespace pdv
