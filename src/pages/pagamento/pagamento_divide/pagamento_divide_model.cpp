/*
 * Backs the fixed split-payment page: the back arrow pops the route, and the payment bar gets a
 * finishing action that completes at once.
 */
#include "pages/pagamento/pagamento_divide/pagamento_divide_model.h"

#include "app_kit/app_router.h"
#include "app_kit/stdout_writer.h"

namespace pdv {

void PagamentoDivideModel::DefaultReporter::reportActionFailure(const QString &message) {
    // Looked up at each failure, so a reporter registered after this page was made is still found.
    if (ActionFailureReporter *reporter = defaultActionFailureReporter()) reporter->reportActionFailure(message);
}

PagamentoDivideModel::PagamentoDivideModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {
    m_barra.setOnFinalizar([]() -> QCoro::Task<> { co_return; });
}

void PagamentoDivideModel::voltar() {
    navigateLater(m_router, [](Router &router) { router.safePop(); });
}

void PagamentoDivideModel::cancelarDivisao() { printButtonPressed(); }

} // namespace pdv
