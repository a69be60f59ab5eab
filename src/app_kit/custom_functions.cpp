#include "app_kit/custom_functions.h"

#include "shared/async/clock.h"

#include <QLocale>

#include <cmath>

namespace pdv {

namespace {

constexpr qsizetype maxTypedDigits = 11;

QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

// Computed from integer cents: a double would drop cents past 15 digits.
ValorDigitadoPagamentoStruct fromDigits(QString digits) {
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    if (digits.isEmpty()) return {0.0, QStringLiteral("0,00")};
    const qint64 cents = digits.toLongLong();
    const QString formatted = QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return {static_cast<double>(cents) / 100.0, formatted};
}

QString significantDigits(const QString &text) {
    QString digits = digitsOf(text);
    while (!digits.isEmpty() && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits;
}

QDateTime startOfDay(const QDate &date) { return date.startOfDay(); }
QDateTime endOfDay(const QDate &date) { return QDateTime(date, QTime(23, 59, 59, 999)); }

} // namespace

ValorDigitadoPagamentoStruct paymentOnDigitClick(const QString &current, const QString &digit) {
    QString digits = significantDigits(current).left(maxTypedDigits);
    if (digits.size() < maxTypedDigits) digits += digitsOf(digit);
    return fromDigits(digits);
}

ValorDigitadoPagamentoStruct paymentOnRemoveDigitClick(const QString &current) {
    QString digits = significantDigits(current);
    digits.chop(1);
    return fromDigits(digits);
}

std::optional<QString> moneyFormat2(std::optional<double> cents) {
    if (!cents) return std::nullopt;
    return QString::number(*cents / 100.0, 'f', 2);
}

QString registrationMoneyText(const QString &text) {
    const QString digits = significantDigits(text).left(maxTypedDigits);
    if (digitsOf(text).isEmpty()) return {};
    // Integer cents: a double would round the last cent of an 11-digit amount.
    const qint64 cents = digits.isEmpty() ? 0 : digits.toLongLong();
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

std::optional<double> registrationMoneyValue(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString precoInicial(std::optional<double> valor) {
    if (!valor) return QStringLiteral("0.0");
    QString texto = QString::number(*valor, 'f', QLocale::FloatingPointShortest);
    if (!texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1String("nan")) &&
        !texto.contains(QLatin1String("inf"))) {
        texto += QStringLiteral(".0");
    }
    return texto;
}

QColor getCorMesaPorTempo(const QDateTime &since, const Clock &clock) {
    static const QColor start(0xEE, 0xEF, 0xF5);
    static const QColor end(0xE6, 0xAA, 0x37);
    const qint64 elapsedMs = since.msecsTo(clock.now());
    if (elapsedMs < 15 * 60'000) return start;
    if (elapsedMs >= 120 * 60'000) return end;
    const double t = static_cast<double>(elapsedMs / 60'000 - 15) / 105.0;
    const auto blend = [t](double a, double b) { return a + (b - a) * t; };
    QColor color;
    color.setRgbF(static_cast<float>(blend(start.redF(), end.redF())),
                  static_cast<float>(blend(start.greenF(), end.greenF())),
                  static_cast<float>(blend(start.blueF(), end.blueF())),
                  static_cast<float>(blend(start.alphaF(), end.alphaF())));
    return color;
}

QColor applyWhiteMask(const QColor &color) {
    const auto mask = [](int c) { return std::min(255, static_cast<int>(std::floor(c * 0.1 + 229.5 + 0.5))); };
    return QColor(mask(color.red()), mask(color.green()), mask(color.blue()), color.alpha());
}

PeriodDateOutputStruct getToday(const Clock &clock) {
    const QDate today = clock.now().date();
    return PeriodDateOutputStruct({.initialDate = startOfDay(today), .finalDate = endOfDay(today)});
}

PeriodDateOutputStruct getLast7Days(const Clock &clock) {
    const QDate today = clock.now().date();
    return PeriodDateOutputStruct(
        {.initialDate = startOfDay(today).addMSecs(-6LL * 24 * 60 * 60 * 1000), .finalDate = endOfDay(today)});
}

PeriodDateOutputStruct getCurrentMonth(const Clock &clock) {
    const QDate today = clock.now().date();
    const QDate first(today.year(), today.month(), 1);
    return PeriodDateOutputStruct(
        {.initialDate = startOfDay(first), .finalDate = endOfDay(first.addDays(first.daysInMonth() - 1))});
}

} // namespace pdv
