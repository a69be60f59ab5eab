#pragma once

#include "app_kit/page_model.h"

#include <QString>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The about page: the program's name and the toolkit it runs on, and a way back to the home page.
class SobreModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString versaoQt READ versaoQt CONSTANT)
public:
    explicit SobreModel(Router &router, QObject *parent = nullptr);

    /// "Qt 6.4.2": the toolkit the program runs on, as loaded.
    [[nodiscard]] static QString versaoQt();

    /// The back arrow: the home page takes this page's place.
    Q_INVOKABLE void voltar();

private:
    Router &m_router;
};

} // namespace pdv
