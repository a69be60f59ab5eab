#pragma once

#include <QString>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

namespace pdv {

/// Shows the failure of a control's action that its handler let escape (the error sheet).
class ActionFailureReporter {
public:
    virtual ~ActionFailureReporter() = default;
    virtual void reportActionFailure(const QString &message) = 0;
};

/// Where failures go that escape an action with no reporter of its own (a QML function run by a control):
/// the error sheet, once the window that shows it exists; none before, and then they are only logged.
void setDefaultActionFailureReporter(ActionFailureReporter *reporter);
[[nodiscard]] ActionFailureReporter *defaultActionFailureReporter();

/// Hands a page-model handler to a control (FFButtonWidget, AppIconButton), which clears its loading or
/// busy flag when the task ends. QCoro's QmlTask never calls back when its task throws, so this is where
/// an escaped failure stops: it is logged under `tag`, given to `reporter` (else to the default one), and the task
/// resolves to false (true on success).
///   Q_INVOKABLE QCoro::QmlTask salvar() { return qmlAction(salvarAsync(), "PRODUTO", m_reporter); }
[[nodiscard]] QCoro::QmlTask qmlAction(QCoro::Task<> task, const QString &tag, ActionFailureReporter *reporter);

} // namespace pdv
