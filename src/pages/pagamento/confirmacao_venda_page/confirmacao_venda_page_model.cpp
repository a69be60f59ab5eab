/*
 * Waits for kEspera after the first frame and then replaces this page with the one where the next
 * sale begins. m_timer holds the pending wait, which dispose() and the destructor both cancel.
 */
#include "pages/pagamento/confirmacao_venda_page/confirmacao_venda_page_model.h"

#include "app_kit/app_router.h"

namespace pdv {

ConfirmacaoVendaPageModel::ConfirmacaoVendaPageModel(Router &router, Scheduler &scheduler,
                                                     ConfirmacaoVendaPageParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_scheduler(scheduler), m_params(std::move(params)) {}

ConfirmacaoVendaPageModel::~ConfirmacaoVendaPageModel() {
    // A timer left behind would navigate from a page that is gone.
    if (m_timer) m_scheduler.cancel(*m_timer);
}

void ConfirmacaoVendaPageModel::dispose() {
    if (m_timer) m_scheduler.cancel(*m_timer);
    m_timer.reset();
    PageModel::dispose();
}

void ConfirmacaoVendaPageModel::firstFrame() {
    // A second call during the wait does not start another timer.
    if (m_timer || !m_params.tipoVenda) return;
    const QString destino =
        *m_params.tipoVenda == TipoVenda::balcao ? QStringLiteral("VendaBalcao") : QStringLiteral("AbrirMesas");
    const Router::QueryParameters query = withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(m_params.responsavel)}});
    Router &router = m_router;
    m_timer = m_scheduler.schedule(kEspera, [this, &router, destino, query] {
        // The navigation may destroy this page, so the spent id is dropped first and the router is
        // reached through its own capture.
        m_timer.reset();
        router.replaceNamed(destino, query);
    });
}

} // namespace pdv
