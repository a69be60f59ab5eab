#pragma once

namespace pdv {

/// The fiscal document model: NF-e (55) or NFC-e (65).
enum class ModeloNotaFiscal { nfe = 55, nfce = 65 };

/// 55 or 65.
[[nodiscard]] constexpr int modeloNumero(ModeloNotaFiscal modelo) noexcept { return static_cast<int>(modelo); }
/// The model of that number; any other number fails with ValueNotSupported "Modelo inválido: <n>".
[[nodiscard]] ModeloNotaFiscal modeloNotaFiscalFromNumero(int numero);

} // namespace pdv
