#include "core/print/application/tickets/ticket_texts.h"

#include "core/print/domain/ports/thermal_printer.h"
#include "shared/errors/errors.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <cmath>

namespace pdv::ticket {

QString quantityText(double quantity) {
    // Whole quantities are nearly all of them and print the same as an integer, far more cheaply.
    constexpr double kExactIntegers = 9007199254740992.0;   // 2^53
    if (std::abs(quantity) < kExactIntegers && std::trunc(quantity) == quantity) return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', QLocale::FloatingPointShortest);
}

QString upperText(const QString &text) {
    // Latin-1 letters each have one Latin-1 capital, worked out once by Qt's own mapping; "ß", "µ" and "ÿ",
    // whose capitals lie elsewhere, and any text beyond Latin-1 take the long way.
    static const std::array<char16_t, 256> kUpper = [] {
        std::array<char16_t, 256> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const QString upper = QString(QChar(char16_t(i))).toUpper();
            out[i] = upper.size() == 1 && upper.at(0).unicode() <= 0xFF ? upper.at(0).unicode() : char16_t(0xFFFF);
        }
        return out;
    }();
    QString out = text;   // shared until the first character that changes
    QChar *changed = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u > 0xFF || kUpper[u] == 0xFFFF) return text.toUpper();
        if (kUpper[u] == u) continue;
        if (!changed) changed = out.data();
        changed[i] = QChar(kUpper[u]);
    }
    return out;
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
