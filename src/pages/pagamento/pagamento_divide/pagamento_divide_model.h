#pragma once

#include "app_kit/page_model.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The split-payment page: fixed content, reached by no screen; only its back arrow acts.
class PagamentoDivideModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    explicit PagamentoDivideModel(Router &router, QObject *parent = nullptr);

    /// The back arrow.
    Q_INVOKABLE void voltar();
    /// "Cancelar divisão": it only says it was pressed.
    Q_INVOKABLE static void cancelarDivisao();

private:
    Router &m_router;
};

} // namespace pdv
