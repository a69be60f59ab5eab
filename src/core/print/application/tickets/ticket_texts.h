#pragma once

#include "core/print/domain/print_style.h"

#include <QString>

#include <optional>

namespace pdv {

class ThermalPrinter;

namespace ticket {

/// "2" for a whole quantity, else the shortest decimal with a full stop: "1.5", "0.25".
[[nodiscard]] QString quantityText(double quantity);
/// The text in capitals, as QString::toUpper() gives it.
[[nodiscard]] QString upperText(const QString &text);
/// Present and not blank once trimmed.
[[nodiscard]] bool hasSenha(const std::optional<QString> &senha);
/// "SENHA: " and the senha in white on black at 3x3, then an empty line; nothing without a senha.
[[nodiscard]] QByteArray senhaBlock(ThermalPrinter &driver, const std::optional<QString> &senha);
/// "*** REIMPRESSAO ***" at 2x2, then an empty line.
[[nodiscard]] QByteArray reprintBlock(ThermalPrinter &driver);
/// "dd/MM HH:mm:ss", the form both kitchen tickets print the time in.
[[nodiscard]] QString ticketTime(const QDateTime &moment);
/// The failure a ticket service ends with: "Erro ao imprimir pedido " and the text of what went wrong.
[[noreturn]] void throwTicketFailure(const std::exception_ptr &failure);

inline constexpr PrintStyle kBoldLeft{.bold = true};
inline constexpr PrintStyle kBoldCentre{.bold = true, .align = PrintAlign::center};

} // namespace ticket

} // namespace pdv
