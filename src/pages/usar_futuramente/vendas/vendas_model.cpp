/*
 * Keeps one sheet model at a time and swaps it in abrir(), which closing goes through as well. The
 * new model and m_sheet are set first, then sheetChanged is emitted, and only then is the old
 * model scheduled for deletion. A sheet's closeRequested comes back through fecharSheet().
 */
#include "pages/usar_futuramente/vendas/vendas_model.h"

#include "app_kit/app_router.h"
#include "pages/usar_futuramente/vendas_acrescimos/vendas_acrescimos_model.h"
#include "pages/usar_futuramente/vendas_desconto/vendas_desconto_model.h"
#include "pages/usar_futuramente/vendas_geral/vendas_geral_model.h"
#include "pages/usar_futuramente/vendas_meios_pagamentos/vendas_meios_pagamentos_model.h"

#include <chrono>

namespace pdv {

namespace {

ReservedSheetModel *newSheetModel(VendasModel::Sheet sheet, QObject *parent) {
    switch (sheet) {
    case VendasModel::Geral: return new VendasGeralModel(parent);
    case VendasModel::Acrescimos: return new VendasAcrescimosModel(parent);
    case VendasModel::Descontos: return new VendasDescontoModel(parent);
    case VendasModel::MeiosPagamentos: return new VendasMeiosPagamentosModel(parent);
    case VendasModel::Nenhuma: break;
    }
    // Reached for Nenhuma and for a value outside the enum; abrir() takes null as closed.
    return nullptr;
}

} // namespace

VendasModel::VendasModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void VendasModel::abrir(Sheet sheet) {
    // The QPointer turns null if the old sheet is deleted while sheetChanged is handled, which
    // keeps the last check valid.
    QPointer<ReservedSheetModel> previous = m_sheetModel;
    m_sheetModel = newSheetModel(sheet, this);
    m_sheet = m_sheetModel ? sheet : Nenhuma;
    if (m_sheetModel) connect(m_sheetModel, &ReservedSheetModel::closeRequested, this, &VendasModel::fecharSheet);
    // Opening the sheet that is already open still signals: m_sheet stays the same, but the model
    // is a new one.
    if (!previous && !m_sheetModel) return;
    Q_EMIT sheetChanged();
    // Only now, when the views have let it go, and later: the sheet's own "Fechar" may still be running in it.
    if (previous) previous->deleteLater();
}

void VendasModel::fecharSheet() {
    abrir(Nenhuma);
}

void VendasModel::abrirImpressoes() {
    using namespace std::chrono_literals;
    const TransitionInfo slide{true, TransitionType::RightToLeft, 300ms};
    navigateLater(m_router, [slide](Router &router) {
        router.replaceNamed(QStringLiteral("Vendas-Impressoes"), {}, {}, slide);
    });
}

void VendasModel::voltar() {
    navigateLater(m_router, [](Router &router) { router.safePop(); });
}

} // namespace pdv
