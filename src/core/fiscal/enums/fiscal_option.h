#pragma once

namespace pdv {

/// What the operator chose for the receipt when closing a sale. For the fiscal side, naoImprimir and
/// imprimir both ask for the NFC-e; only the customer receipt print tells them apart.
enum class FiscalOption { naoImprimir, enviarNfe, imprimir };

} // namespace pdv
