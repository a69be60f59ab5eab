#pragma once

#include "app_kit/page_model.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The card-payment page: fixed content, reached by no screen, with nothing that acts.
class PaymentPageModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    explicit PaymentPageModel(Router &router, QObject *parent = nullptr);

    /// "Cancelar": it only says it was pressed.
    Q_INVOKABLE static void cancelar();
};

} // namespace pdv
