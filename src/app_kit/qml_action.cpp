/*
 * Runs a control's action to its end and turns the outcome into a bool: qmlAction wraps the task
 * in guarded, which catches what escapes, logs it and passes its text to a reporter.
 */
#include "app_kit/qml_action.h"

#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

ActionFailureReporter *&defaultReporterSlot() {
    static ActionFailureReporter *slot = nullptr;
    return slot;
}

// The tag is taken by value: the coroutine can outlive its caller's arguments once it suspends.
// The reporter is a bare pointer and must last until the task ends.
QCoro::Task<bool> guarded(QCoro::Task<> task, QString tag, ActionFailureReporter *reporter) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    LogService::e(QStringLiteral("(%1): falha na ação do controle").arg(tag), failure);
    // Looked up when the failure arrives, not when the action starts, so a default set meanwhile
    // counts.
    if (!reporter) reporter = defaultActionFailureReporter();
    if (reporter) reporter->reportActionFailure(errorText(failure));
    co_return false;
}

} // namespace

void setDefaultActionFailureReporter(ActionFailureReporter *reporter) {
    defaultReporterSlot() = reporter;
}

ActionFailureReporter *defaultActionFailureReporter() {
    return defaultReporterSlot();
}

QCoro::QmlTask qmlAction(QCoro::Task<> task, const QString &tag, ActionFailureReporter *reporter) {
    return QCoro::QmlTask(guarded(std::move(task), tag, reporter));
}

} // namespace pdv
