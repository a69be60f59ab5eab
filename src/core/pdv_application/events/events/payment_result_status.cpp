/*
 * Turns a payment status into the fixed text returned for it.
 */
#include "core/pdv_application/events/events/payment_result_status.h"

namespace pdv {

QString paymentResultStatusName(PaymentResultStatus status) {
    switch (status) {
    case PaymentResultStatus::Success: return QStringLiteral("Success");
    case PaymentResultStatus::Aborted: return QStringLiteral("Aborted");
    case PaymentResultStatus::Unauthorized: return QStringLiteral("Unauthorized");
    case PaymentResultStatus::Unkown: return QStringLiteral("Unkown");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("Unkown");
}

} // namespace pdv
