/*
 * Gives each payment event its class name as text; the virtual call lets the approved-payment log
 * show the derived type behind a base reference.
 */
#include "core/pdv_application/events/events/payment_events.h"

namespace pdv {

QString PaymentSuccessfulEvent::name() const { return QStringLiteral("PaymentSuccessfulEvent"); }
QString PaymentSuccessfulByTefId::name() const { return QStringLiteral("PaymentSuccessfulByTefId"); }
QString NavigateOnPaymentSuccessEvent::name() const { return QStringLiteral("NavigateOnPaymentSuccessEvent"); }
QString NavigateOnPaymentFailEvent::name() const { return QStringLiteral("NavigateOnPaymentFailEvent"); }

} // namespace pdv
