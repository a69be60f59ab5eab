/*
 * Decides whether a protected page's content may show, and asks for a password when the current
 * user does not pass. checkAccess() drives it: the user is read again and tested, then the
 * prompter opens a modal whose answer sets the status, or hands over to the "PinPass" page. The
 * view follows the status and calls start() once; before that, setCurrentUser() only stores the
 * user. The page can go away during any wait in checkAccess(), so it tests a QPointer after each
 * one before touching members.
 */
#include "ui/gate/protected_gate.h"

#include "app_kit/app_router.h"
#include "shared/async/detach.h"
#include "shared/log/log_service.h"
#include "ui/gate/pin_pass_dialog_model.h"
#include "ui/gate/usuario_pdv_reader.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <QCoro/QCoroFuture>

namespace pdv {

namespace {

const QString kGateTag = QStringLiteral("SENHA");

// The struct form of a user who typed a password; the password itself stays behind.
UsuarioPdvEntityStruct structWithoutPassword(const UsuarioPdvEntity &user) {
    UsuarioPdvEntityStruct out = user.toStruct();
    out.setPassword(std::nullopt);
    return out;
}

} // namespace

QmlPasswordPrompter::QmlPasswordPrompter(QQmlEngine &engine, AppRouter &router, Scheduler *scheduler)
    : m_engine(engine), m_router(router), m_scheduler(scheduler ? *scheduler : promptScheduler()) {}

QCoro::Task<std::optional<UsuarioPdvEntity>> QmlPasswordPrompter::renderModal(PasswordInputRenderer renderer) {
    QQuickItem *overlay = m_router.overlayOrNull();
    if (!overlay) {
        LogService::w(QStringLiteral("(%1): sem janela para pedir a senha").arg(kGateTag));
        co_return std::nullopt;
    }
    // The model has no parent until the dialog exists, so the failure branch below has to delete
    // it by hand.
    auto *model = new PinPassDialogModel(std::move(renderer.authorizeByPassword), std::move(renderer.onCancel),
                                         m_scheduler);
    // The future is taken before the dialog opens and outlives the model: the model goes with the
    // dialog once it closes, while the wait at the end needs only the future.
    QFuture<std::optional<UsuarioPdvEntity>> result = model->result();
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pdv/ui/gate/PinPassModal.qml")));
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model)},
         {QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay)}});
    if (!dialog) {
        LogService::e(QStringLiteral("(%1): o pedido de senha não abriu: %2").arg(kGateTag, component.errorString()));
        delete model;
        co_return std::nullopt;
    }
    // The overlay owns the dialog and the dialog owns the model. If the window goes first, the
    // model's destructor still answers with no user, so the waiting coroutine ends.
    dialog->setParent(overlay);
    model->setParent(dialog);
    // The signal comes from inside the model, which is the dialog's child, so the dialog is
    // released with deleteLater: deleting it here would destroy the model in the middle of its own
    // call.
    QObject::connect(model, &PinPassDialogModel::closeRequested, dialog, [dialog] {
        QMetaObject::invokeMethod(dialog, "close");
        dialog->deleteLater();
    });
    QMetaObject::invokeMethod(dialog, "open");
    const std::optional<UsuarioPdvEntity> user = co_await result;
    co_return user;
}

void QmlPasswordPrompter::renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) {
    NavigationExtra extra;
    // Empty callbacks are left out of the extras, so a key that is present always carries
    // something callable.
    if (onSuccess) extra.emplace(QStringLiteral("onSuccess"), std::move(onSuccess));
    if (renderer.authorizeByPassword) {
        extra.emplace(QStringLiteral("authorizeByPassword"), std::move(renderer.authorizeByPassword));
    }
    if (renderer.onCancel) extra.emplace(QStringLiteral("onCancel"), std::move(renderer.onCancel));
    m_router.instance().replaceNamed(QStringLiteral("PinPass"), {}, std::move(extra));
}

ProtectedGate::ProtectedGate(UsuarioPdvReader &reader, PasswordPrompter &prompter, ProtectedOptions options,
                             std::optional<UsuarioPdvEntityStruct> currentUser, QObject *parent)
    : QObject(parent), m_reader(reader), m_prompter(prompter), m_options(std::move(options)),
      m_currentUser(std::move(currentUser)) {
    if (m_currentUser) m_currentUser->setPassword(std::nullopt);
}

void ProtectedGate::start() {
    if (m_started) return;
    m_started = true;
    detach(checkAccess(), kGateTag);
}

void ProtectedGate::setCurrentUser(std::optional<UsuarioPdvEntityStruct> user) {
    if (user) user->setPassword(std::nullopt);
    // Comparing has_value() first makes the dereference valid. Passwords are dropped on both
    // sides, so the same user arriving with a password still counts as equal and an Authorized
    // page stays open.
    if (user.has_value() == m_currentUser.has_value() && (!user || *user == *m_currentUser)) return;
    m_currentUser = std::move(user);
    setStatus(Status::Checking);
    if (!m_started) return;
    // After the frame, as the first check: the view shows the ring first.
    QMetaObject::invokeMethod(this, [this] { detach(checkAccess(), kGateTag); }, Qt::QueuedConnection);
}

QCoro::Task<bool> ProtectedGate::currentUserMayPass() {
    // Without a user, an id or a permission test the answer is no, and the database is not read.
    if (!m_currentUser || m_currentUser->id().isEmpty() || !m_options.hasPermission) co_return false;
    // The flags a page was handed may be stale: the user and the profile are read again.
    QCoro::Task<std::optional<UsuarioPdvEntity>> reading = m_reader.findById(m_currentUser->id());
    const std::optional<UsuarioPdvEntity> stored = co_await std::move(reading);
    co_return stored && m_options.hasPermission(*stored);
}

QCoro::Task<> ProtectedGate::checkAccess() {
    QPointer<ProtectedGate> self(this);
    QCoro::Task<bool> checking = currentUserMayPass();
    const bool passes = co_await std::move(checking);
    if (!self) co_return;
    if (passes) {
        setStatus(Status::Authorized);
        co_return;
    }
    // The callbacks are copied, not moved out of the options, because a change of user runs this
    // check again.
    PasswordInputRenderer renderer{m_options.authorizeByPassword, m_options.onCancel};
    if (m_options.renderType == ProtectedRenderType::page) {
        // The password page replaces this one; without a success action nothing can follow, so the ring stays.
        if (m_options.onPageSuccess) m_prompter.renderPage(std::move(renderer), m_options.onPageSuccess);
        co_return;
    }
    QCoro::Task<std::optional<UsuarioPdvEntity>> prompting = m_prompter.renderModal(std::move(renderer));
    const std::optional<UsuarioPdvEntity> user = co_await std::move(prompting);
    if (!self) co_return;
    // A cancelled prompt and a dialog that could not open both arrive as no user, and both deny.
    if (!user) {
        setStatus(Status::Denied);
        co_return;
    }
    // The typed user replaces the page's before Authorized is signalled, so content built on that
    // signal finds the new user. The success action gets the full entity and finishes first.
    m_currentUser = structWithoutPassword(*user);
    if (m_options.onModalSuccess) {
        QCoro::Task<> succeeding = m_options.onModalSuccess(*user);
        co_await std::move(succeeding);
        if (!self) co_return;
    }
    setStatus(Status::Authorized);
}

void ProtectedGate::setStatus(Status status) {
    if (m_status == status) return;
    m_status = status;
    Q_EMIT statusChanged();
}

} // namespace pdv
