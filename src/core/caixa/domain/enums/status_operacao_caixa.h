#pragma once

#include <QString>

namespace pdv {

/// Whether a cash operation still takes sales.
enum class StatusOperacaoCaixa { aberto, fechado };

/// The wire form: the value's name ("fechado").
[[nodiscard]] QString enumName(StatusOperacaoCaixa status);
/// "StatusOperacaoCaixa.fechado", as logs and messages show it.
[[nodiscard]] QString toString(StatusOperacaoCaixa status);

/// Exactly "aberto" or "fechado": case and blanks count, since the back office never varies them and a
/// guess would hide a changed contract. Anything else: ValueNotSupported "Status operação caixa não suportado".
[[nodiscard]] StatusOperacaoCaixa getStatusOperacaoFromString(const QString &text);

} // namespace pdv
