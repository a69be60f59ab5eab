#pragma once

#include <QString>

namespace pdv {

/// The card acquirer whose terminal application took a TEF payment.
enum class Adquirente { Stone, PagSeguro, Cielo };

/// The stored text: "stone", "pagseguro" or "cielo".
[[nodiscard]] QString codigo(Adquirente adquirente);
/// The acquirer's CNPJ, as a confirmed card payment carries it.
[[nodiscard]] QString cnpj(Adquirente adquirente);
/// The acquirer of a stored text, exactly; any other text fails with ValueNotSupported "Adquirente inválida".
[[nodiscard]] Adquirente getAdquirenteFromString(const QString &texto);

} // namespace pdv
