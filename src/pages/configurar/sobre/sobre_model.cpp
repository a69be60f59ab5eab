/*
 * Supplies the about page with the version of the Qt library loaded at run time and replaces it
 * with the home page.
 */
#include "pages/configurar/sobre/sobre_model.h"

#include "app_kit/app_router.h"

namespace pdv {

SobreModel::SobreModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

QString SobreModel::versaoQt() { return QStringLiteral("Qt ") + QLatin1String(qVersion()); }

void SobreModel::voltar() {
    navigateLater(m_router, [](Router &router) { router.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
