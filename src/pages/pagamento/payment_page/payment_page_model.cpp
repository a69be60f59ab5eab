/*
 * Passes only the parent to the base and doesn't keep the router, so nothing here navigates.
 */
#include "pages/pagamento/payment_page/payment_page_model.h"

#include "app_kit/stdout_writer.h"

namespace pdv {

PaymentPageModel::PaymentPageModel(Router &, QObject *parent) : PageModel(parent) {}

void PaymentPageModel::cancelar() { printButtonPressed(); }

} // namespace pdv
