#pragma once

#include "app_kit/page_model.h"

#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>

namespace pdv {

class ActionFailureReporter;

/// The model of HasNewItemsToSaveDialogWidget.qml. The dialog knows nothing of sales: the screen hands it
/// its two ways out, each of which leaves the screen when it works. A failed one is shown and leaves the
/// dialog open for another try.
class HasNewItemsToSaveDialogModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sale screen that leaves")
public:
    using Action = std::function<QCoro::Task<>()>;

    HasNewItemsToSaveDialogModel(Action salvarESair, Action sairSemSalvar, ActionFailureReporter &reporter,
                                 QObject *parent = nullptr);

    /// "Salvar e sair".
    Q_INVOKABLE QCoro::QmlTask salvarESair();
    /// "Sair sem salvar".
    Q_INVOKABLE QCoro::QmlTask sairSemSalvar();

    [[nodiscard]] QCoro::Task<> salvarESairAsync();
    [[nodiscard]] QCoro::Task<> sairSemSalvarAsync();

signals:
    /// The action worked: the dialog goes away with the screen.
    void closeRequested();

private:
    [[nodiscard]] QCoro::Task<> run(Action action, QString what);

    Action m_salvarESair;
    Action m_sairSemSalvar;
    ActionFailureReporter &m_reporter;
    bool m_running = false;
};

} // namespace pdv
