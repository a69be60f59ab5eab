#pragma once

#include "app_kit/page_model.h"

#include <QVariantList>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The maintenance screen: three entries that do nothing yet, and a way back to the home page.
class ManutencaoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QVariantList entradas READ entradas CONSTANT)
public:
    explicit ManutencaoModel(Router &router, QObject *parent = nullptr);

    /// The entries, each a map of "titulo" and "descricao", in the order shown.
    [[nodiscard]] static QVariantList entradas();

    /// The back arrow: the home page takes this screen's place.
    Q_INVOKABLE void voltar();

private:
    Router &m_router;
};

} // namespace pdv
