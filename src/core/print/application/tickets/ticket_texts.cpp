#include "core/print/application/tickets/ticket_texts.h"

#include "core/print/domain/ports/thermal_printer.h"
#include "shared/errors/errors.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace pdv::ticket {

QString quantityText(double quantity) {
    // Whole quantities are nearly all of them and print the same as an integer, far more cheaply.
    constexpr double kExactIntegers = 9007199254740992.0;   // 2^53
    if (std::abs(quantity) < kExactIntegers && std::trunc(quantity) == quantity) return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', QLocale::FloatingPointShortest);
}

bool hasSenha(const std::optional<QString> &senha) { return senha && !senha->trimmed().isEmpty(); }

QByteArray senhaBlock(ThermalPrinter &driver, const std::optional<QString> &senha) {
    if (!hasSenha(senha)) return {};
    const PrintStyle style{.bold = true, .reverse = true, .align = PrintAlign::center, .height = 3, .width = 3};
    QByteArray out = driver.addText(style, QStringLiteral("SENHA: ") + *senha);
    return out + driver.addSkipLines(1);
}

QByteArray reprintBlock(ThermalPrinter &driver) {
    const PrintStyle style{.bold = true, .align = PrintAlign::center, .height = 2, .width = 2};
    QByteArray out = driver.addText(style, QStringLiteral("*** REIMPRESSAO ***"));
    return out + driver.addSkipLines(1);
}

QString ticketTime(const QDateTime &moment) { return moment.toString(QStringLiteral("dd/MM HH:mm:ss")); }

void throwTicketFailure(const std::exception_ptr &failure) {
    throw PdvError(QStringLiteral("Erro ao imprimir pedido ") + errorText(failure));
}

} // namespace pdv::ticket
