#pragma once

#include <QString>

namespace pdv {

/// How an acquirer's application ended a card payment. `Unkown` is spelt as the acquirer bridges and the
/// logs have always carried it.
enum class PaymentResultStatus { Success, Aborted, Unauthorized, Unkown };

/// The enum name: "Success", "Aborted", "Unauthorized" or "Unkown".
[[nodiscard]] QString paymentResultStatusName(PaymentResultStatus status);

} // namespace pdv
