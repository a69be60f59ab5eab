#include "pages/pagamento/pagamento_divide/pagamento_divide_model.h"

#include "app_kit/app_router.h"
#include "app_kit/stdout_writer.h"

namespace pdv {

PagamentoDivideModel::PagamentoDivideModel(Router &router, QObject *parent) : PageModel(parent), m_router(router) {}

void PagamentoDivideModel::voltar() {
    navigateLater(m_router, [](Router &router) { router.safePop(); });
}

void PagamentoDivideModel::cancelarDivisao() { printButtonPressed(); }

} // namespace pdv
