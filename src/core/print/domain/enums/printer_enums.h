#pragma once

#include <QString>

namespace pdv {

/// The printer's model: a generic network printer or the printer built into an acquirer's terminal.
enum class PrinterModel { generico, sunmiIntegrada, stoneIntegrada, pagbankIntegrada, cieloIntegrada };

/// How the printer is reached: over the network, or through the Windows spooler.
enum class PrinterConnectionType { ethernet, usb };

/// The stored name, "generico" for instance.
[[nodiscard]] QString enumName(PrinterModel model);
[[nodiscard]] QString enumName(PrinterConnectionType tipo);
/// "PrinterModel." and the name.
[[nodiscard]] QString toString(PrinterModel model);
/// "PrinterConnectionType." and the name.
[[nodiscard]] QString toString(PrinterConnectionType tipo);

/// The model whose name the text is, exactly; any other text: ValidationDomainError
/// "Modelo impressora não suportada".
[[nodiscard]] PrinterModel getPrinterModelByString(const QString &text);
/// The type whose name the text is once trimmed and lower-cased; any other text: ValidationDomainError
/// "Tipo de conexão a impressora não suportada".
[[nodiscard]] PrinterConnectionType getPrinterConnectionTypeByString(const QString &text);

} // namespace pdv
