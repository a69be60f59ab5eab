#pragma once

#include "app_kit/page_model.h"
#include "components/fiscal_actions_modal/fiscal_action.h"

#include <QObject>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>

namespace pdv {

class ActionFailureReporter;

/// The menu of actions on a sale's fiscal note. Every action is offered whatever the note's status: the
/// statement's use cases refuse what does not apply.
class FiscalActionsModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(QVariantList acoes READ acoes CONSTANT)
public:
    /// The statement's continuation: it closes the dialog, then opens the next one or prints.
    using OnAction = std::function<QCoro::Task<>(FiscalAction)>;

    /// The reporter must outlive the model.
    FiscalActionsModalModel(OnAction onAction, ActionFailureReporter &reporter, QObject *parent = nullptr);

    /// Each a map of "titulo", "subtitulo", "chevron", "cor" (a colour role: "error", "warning",
    /// "primary"), "icone" and "acao" (a FiscalAction).
    [[nodiscard]] static QVariantList acoes();

    Q_INVOKABLE QCoro::QmlTask acionar(int acao);
    /// "Cancelar".
    Q_INVOKABLE void fechar();

    /// A failure of the statement's continuation is logged and shown in the error sheet.
    [[nodiscard]] QCoro::Task<> acionarAsync(FiscalAction acao);

signals:
    void closeRequested();

private:
    [[nodiscard]] QCoro::Task<> acionarIndexAsync(int acao);

    OnAction m_onAction;
    ActionFailureReporter &m_reporter;
};

} // namespace pdv
