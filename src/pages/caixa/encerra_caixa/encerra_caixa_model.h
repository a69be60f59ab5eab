#pragma once

#include "app_kit/page_model.h"

#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The fixed closing card that no screen leads to: it holds nothing and only goes back home.
class EncerraCaixaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    explicit EncerraCaixaModel(Router &router, QObject *parent = nullptr);

    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();

private:
    Router &m_router;
};

} // namespace pdv
