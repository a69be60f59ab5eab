#pragma once

#include "app_kit/page_model.h"

#include <QString>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The configuration menu: the printers and the preferences. Every way out replaces this page.
class ConfigurarModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    explicit ConfigurarModel(Router &router, QObject *parent = nullptr);

    /// The back arrow: a fresh home page (not from the login, so it checks the session again).
    Q_INVOKABLE void voltar();
    Q_INVOKABLE void abrirImpressoras();
    Q_INVOKABLE void abrirPreferencias();

private:
    Router &m_router;
};

} // namespace pdv
