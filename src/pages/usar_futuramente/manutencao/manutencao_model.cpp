/*
 * Supplies the maintenance entries as fixed maps of texts and leaves for the home page through the
 * router.
 */
#include "pages/usar_futuramente/manutencao/manutencao_model.h"

#include "app_kit/app_router.h"

#include <QVariantMap>

namespace pdv {

namespace {

// Both keys are part of what entradas() promises, so renaming one changes every entry for its
// readers.
QVariantMap entrada(const QString &titulo, const QString &descricao) {
    return {{QStringLiteral("titulo"), titulo}, {QStringLiteral("descricao"), descricao}};
}

} // namespace

ManutencaoModel::ManutencaoModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

QVariantList ManutencaoModel::entradas() {
    const QString copiaDeSeguranca = QStringLiteral("Faz cópia de segurança dos dados do terminal");
    // The restore entry repeats the backup's description, as the screen has always shown it.
    return {entrada(QStringLiteral("Backup dos Dados"), copiaDeSeguranca),
            entrada(QStringLiteral("Restauração dos Dados"), copiaDeSeguranca),
            entrada(QStringLiteral("Limpeza do Banco de Dados"),
                    QStringLiteral("Remove dados mantendo configurações existentes"))};
}

// The lambda gets the router as its argument and captures nothing, so it doesn't touch this model
// whenever it runs.
void ManutencaoModel::voltar() {
    navigateLater(m_router, [](Router &router) { router.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
