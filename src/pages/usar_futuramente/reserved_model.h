#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/page_model.h"

#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

namespace pdv {

class Router;

/// The model of a screen or a sheet that is there but keeps nothing: its "Salvar" only says on the standard
/// output that it was pressed, and its "Fechar" closes it.
class ReservedModel : public pdv::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using PageModel::PageModel;

    Q_INVOKABLE QCoro::QmlTask salvar();
    Q_INVOKABLE QCoro::QmlTask fechar();
    [[nodiscard]] QCoro::Task<> salvarAsync();
    [[nodiscard]] QCoro::Task<> fecharAsync();

protected:
    virtual void close() = 0;
    /// Hands a handler to its control, failures logged under the reserved screens' tag.
    [[nodiscard]] static QCoro::QmlTask controlAction(QCoro::Task<> task);
};

/// A reserved screen: "Fechar" and the back arrow pop it, or lead to "/" when nothing is below it.
class ReservedPageModel : public pdv::ReservedModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit ReservedPageModel(Router &router, QObject *parent = nullptr);

protected:
    void close() override;

private:
    Router &m_router;
};

/// A sheet over a reserved screen: "Fechar" asks whoever opened it to close it.
class ReservedSheetModel : public pdv::ReservedModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that opens the sheet")
public:
    using ReservedModel::ReservedModel;

signals:
    void closeRequested();

protected:
    void close() override { Q_EMIT closeRequested(); }
};

/// Stores the value and emits `changed` when it differs from the one held.
template <class M, class T>
void storeValue(M &model, T &field, const T &value, void (M::*changed)()) {
    if (field == value) return;
    field = value;
    Q_EMIT(model.*changed)();
}

/// A single-choice controller owned by the model, starting from the text in `field`. Every choice is copied
/// into `field`, and `changed` is emitted when it differs from the text there.
template <class M>
FormFieldController *makeChoiceController(M &model, QString M::*field, void (M::*changed)()) {
    auto *controller = new FormFieldController(QVariant(model.*field), &model);
    QObject::connect(controller, &FormFieldController::valueChanged, &model, [&model, controller, field, changed] {
        const QString value = controller->value().toString();
        if (model.*field == value) return;
        model.*field = value;
        Q_EMIT(model.*changed)();
    });
    return controller;
}

/// A multiple-choice controller owned by the model, starting with `initial`; every change of its list emits
/// `changed`.
template <class M>
FormFieldController *makeListController(M &model, const QStringList &initial, void (M::*changed)()) {
    auto *controller = new FormFieldController(QVariant(initial), &model);
    QObject::connect(controller, &FormFieldController::valueChanged, &model, changed);
    return controller;
}

} // namespace pdv
