#pragma once

namespace pdv {

/// The actions on a sale's fiscal note that the statement offers, in the order shown.
enum class FiscalAction { cancelarNotaFiscal, corrigirNota, imprimirNfce };

} // namespace pdv
