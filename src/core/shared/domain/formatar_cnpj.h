#pragma once

#include <QString>

namespace pdv {

/// The company's own CNPJ as printed on headers: "12.345.678/0001-95" when exactly 14 digits are in the
/// text (anything else is dropped); otherwise the text exactly as given.
[[nodiscard]] QString formatarCNPJ(const QString &text);

} // namespace pdv
