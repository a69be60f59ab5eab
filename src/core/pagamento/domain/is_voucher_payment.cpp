/*
 * Tells voucher forms from the others, either from the form itself or from its stored name, which
 * is resolved first and then given to the same check.
 */
#include "core/pagamento/domain/is_voucher_payment.h"

namespace pdv {

bool IsVoucherPayment::check(std::optional<pagamento::FormasPagamentoAceitas> forma) {
    using F = pagamento::FormasPagamentoAceitas;
    // An empty optional equals none of these values, so the unknown form gives false without a
    // separate test.
    return forma == F::VALE_ALIMENTACAO || forma == F::VALE_REFEICAO || forma == F::VALE_PRESENTE ||
           forma == F::VALE_COMBUSTIVEL;
}

bool IsVoucherPayment::checkFromString(const QString &nome) {
    return check(pagamento::getFormaPagamentoFromString(nome));
}

} // namespace pdv
