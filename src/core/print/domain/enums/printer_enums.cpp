/*
 * Converts printer models, connection types and printer status to text, and reads the first two
 * back from it. enumName gives the form that is stored and parsed; toString puts the type's name
 * before it. The parsers throw ValidationDomainError for unknown text instead of falling back to a
 * default.
 */
#include "core/print/domain/enums/printer_enums.h"
#include "core/print/domain/ports/thermal_printer.h"

#include "shared/errors/errors.h"

#include <array>

namespace pdv {

namespace {

// The models getPrinterModelByString searches. A new model must be added here as well as to
// enumName, or its own name would be refused.
constexpr std::array kPrinterModels = {PrinterModel::generico, PrinterModel::sunmiIntegrada, PrinterModel::stoneIntegrada,
                                PrinterModel::pagbankIntegrada, PrinterModel::cieloIntegrada};

} // namespace

QString enumName(PrinterModel model) {
    switch (model) {
    case PrinterModel::generico: return QStringLiteral("generico");
    case PrinterModel::sunmiIntegrada: return QStringLiteral("sunmiIntegrada");
    case PrinterModel::stoneIntegrada: return QStringLiteral("stoneIntegrada");
    case PrinterModel::pagbankIntegrada: return QStringLiteral("pagbankIntegrada");
    case PrinterModel::cieloIntegrada: return QStringLiteral("cieloIntegrada");
    }
    return {};
}

QString enumName(PrinterConnectionType tipo) {
    switch (tipo) {
    case PrinterConnectionType::ethernet: return QStringLiteral("ethernet");
    case PrinterConnectionType::usb: return QStringLiteral("usb");
    }
    return {};
}

QString toString(PrinterModel model) { return QStringLiteral("PrinterModel.") + enumName(model); }

QString toString(PrinterConnectionType tipo) { return QStringLiteral("PrinterConnectionType.") + enumName(tipo); }

// The match is exact: "Generico" or " generico" is refused.
PrinterModel getPrinterModelByString(const QString &text) {
    for (const PrinterModel model : kPrinterModels) {
        if (enumName(model) == text) return model;
    }
    throw ValidationDomainError(QStringLiteral("Modelo impressora não suportada"));
}

PrinterConnectionType getPrinterConnectionTypeByString(const QString &text) {
    // Unlike the model, the connection type ignores case and outer spaces, so " USB " reads as
    // usb.
    const QString name = text.trimmed().toLower();
    if (name == u"ethernet") return PrinterConnectionType::ethernet;
    if (name == u"usb") return PrinterConnectionType::usb;
    throw ValidationDomainError(QStringLiteral("Tipo de conexão a impressora não suportada"));
}

} // namespace pdv

namespace pdv {

QString toString(StatusThermalPrinter status) {
    switch (status) {
    case StatusThermalPrinter::on: return QStringLiteral("StatusThermalPrinter.on");
    case StatusThermalPrinter::off: return QStringLiteral("StatusThermalPrinter.off");
    // Shares the final return with any value outside the enumeration.
    case StatusThermalPrinter::unkown: break;
    }
    return QStringLiteral("StatusThermalPrinter.unkown");
}

} // namespace pdv
