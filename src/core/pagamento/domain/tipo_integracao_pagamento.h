#pragma once

#include <QString>

namespace pdv {

/// Whether a payment went through the acquirer's integrated terminal; stored by its code.
enum class TipoIntegracaoPagamento { Integrado, NaoIntegrado };

/// "1" for Integrado, "2" for NaoIntegrado.
[[nodiscard]] QString codigo(TipoIntegracaoPagamento tipo);
/// The type of a code, exactly; any other code fails with ValueNotSupported.
[[nodiscard]] TipoIntegracaoPagamento getTipoIntegracaoFromCodigo(const QString &codigoTexto);

} // namespace pdv
