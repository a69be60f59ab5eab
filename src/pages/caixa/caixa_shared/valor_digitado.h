#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// The field error of a cash amount that can't be read.
[[nodiscard]] QString valorDigitadoInvalido();

/// Reads a cash amount as an operator in Brazil types it: "," before the cents and "." between thousands
/// ("1.234,56", "1.000"). A lone "." followed by one or two digits can only be a decimal point ("12.5").
/// Anything else, an empty text included, is none, so that a slip never reaches the back office as 0.
[[nodiscard]] std::optional<double> lerValorDigitado(const QString &texto);

} // namespace pdv
