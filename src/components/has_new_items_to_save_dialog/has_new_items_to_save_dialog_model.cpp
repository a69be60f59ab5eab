/*
 * Runs one of the two exit actions the dialog was built with and asks for the dialog to close once
 * it succeeds. Both buttons go through their Async method into run, where m_running is shared, so
 * a press of either button during a pending action returns at once. What an action throws is
 * logged and reported in run rather than passed on to qmlAction.
 */
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"

#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

#include <exception>

namespace pdv {

namespace {
const QString kNovosItensTag = QStringLiteral("NOVOS ITENS");
}

HasNewItemsToSaveDialogModel::HasNewItemsToSaveDialogModel(Action salvarESair, Action sairSemSalvar,
                                                           ActionFailureReporter &reporter, QObject *parent)
    : PageModel(parent), m_salvarESair(std::move(salvarESair)), m_sairSemSalvar(std::move(sairSemSalvar)),
      m_reporter(reporter) {}

QCoro::QmlTask HasNewItemsToSaveDialogModel::salvarESair() {
    return qmlAction(salvarESairAsync(), kNovosItensTag, &m_reporter);
}

QCoro::QmlTask HasNewItemsToSaveDialogModel::sairSemSalvar() {
    return qmlAction(sairSemSalvarAsync(), kNovosItensTag, &m_reporter);
}

QCoro::Task<> HasNewItemsToSaveDialogModel::salvarESairAsync() {
    QCoro::Task<> running = run(m_salvarESair, QStringLiteral("salvar e sair"));
    co_await std::move(running);
}

QCoro::Task<> HasNewItemsToSaveDialogModel::sairSemSalvarAsync() {
    QCoro::Task<> running = run(m_sairSemSalvar, QStringLiteral("sair sem salvar"));
    co_await std::move(running);
}

QCoro::Task<> HasNewItemsToSaveDialogModel::run(Action action, QString what) {
    // One way out at a time: the other button waits for the first to end.
    if (m_running || !action) co_return;
    // The model may be destroyed while the action is awaited, so the reporter's address is taken
    // now and self tells later whether members can still be used.
    QPointer<HasNewItemsToSaveDialogModel> self(this);
    ActionFailureReporter *reporter = &m_reporter;
    m_running = true;
    std::exception_ptr failure;
    try {
        QCoro::Task<> work = action();
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the check of self, so a failure is reported even when the dialog is gone.
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao %2").arg(kNovosItensTag, what), failure);
        reporter->reportActionFailure(errorText(failure));
    }
    if (!self) co_return;
    m_running = false;
    if (!failure) Q_EMIT closeRequested();
}

} // namespace pdv
