#pragma once

#include "app_kit/page_model.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// State of ResumoCaixaWidget.qml, a fixed summary of the cash register: only whether its filter panel is
/// open, which it never is at first.
class ResumoCaixaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool filtroAberto READ filtroAberto NOTIFY filtroAbertoChanged)
public:
    explicit ResumoCaixaModel(Router &router, QObject *parent = nullptr);

    [[nodiscard]] bool filtroAberto() const { return m_filtroAberto; }

    /// The panel's header: opens a closed panel, closes an open one.
    Q_INVOKABLE void alternarFiltro();
    /// A tap on the open panel's body.
    Q_INVOKABLE void fecharFiltro();
    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();

signals:
    void filtroAbertoChanged();

private:
    void setFiltroAberto(bool aberto);

    Router &m_router;
    bool m_filtroAberto = false;
};

} // namespace pdv
