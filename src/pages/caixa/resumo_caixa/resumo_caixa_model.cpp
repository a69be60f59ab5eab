/*
 * Keeps whether the filter is open and leads back to the home page; toggling and closing both go
 * through setFiltroAberto, so closing a filter that is already closed signals nothing.
 */
#include "pages/caixa/resumo_caixa/resumo_caixa_model.h"

#include "app_kit/app_router.h"

namespace pdv {

ResumoCaixaModel::ResumoCaixaModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void ResumoCaixaModel::alternarFiltro() { setFiltroAberto(!m_filtroAberto); }

void ResumoCaixaModel::fecharFiltro() { setFiltroAberto(false); }

void ResumoCaixaModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

void ResumoCaixaModel::setFiltroAberto(bool aberto) {
    if (m_filtroAberto == aberto) return;
    m_filtroAberto = aberto;
    Q_EMIT filtroAbertoChanged();
}

} // namespace pdv
