/*
 * Hands navigateLater a step that replaces the route with HomePage; the router is kept by
 * reference and must outlive the model.
 */
#include "pages/caixa/encerra_caixa/encerra_caixa_model.h"

#include "app_kit/app_router.h"

namespace pdv {

EncerraCaixaModel::EncerraCaixaModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void EncerraCaixaModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
