/*
 * Leads from the configuration menu to other pages, each by a replaceNamed handed to
 * navigateLater. The callbacks receive the router as an argument and capture nothing of this
 * model.
 */
#include "pages/configurar/configurar/configurar_model.h"

#include "app_kit/app_router.h"

namespace pdv {

ConfigurarModel::ConfigurarModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void ConfigurarModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

void ConfigurarModel::abrirImpressoras() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("Impressoras")); });
}

void ConfigurarModel::abrirPreferencias() {
    using namespace std::chrono_literals;
    const TransitionInfo transition{true, TransitionType::RightToLeft, 300ms};
    // The transition is captured by value, since the local may be gone when the callback runs.
    navigateLater(m_router, [transition](Router &r) {
        r.replaceNamed(QStringLiteral("Preferencias"), {}, {}, transition);
    });
}

} // namespace pdv
