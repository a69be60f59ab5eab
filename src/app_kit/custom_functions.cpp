/*
 * Turns typed text into amounts of money, and a point in time into a badge colour or a date
 * period. The functions share no mutable state: what they need comes in as arguments, the time
 * from the Clock passed in. The payment functions read their text as one run of cent digits and
 * rebuild it through fromDigits. The registration functions go through typedMoney, which finds the
 * decimal separator first, so the text and the value come from the same reading.
 */
#include "app_kit/custom_functions.h"

#include "shared/async/clock.h"
#include "shared/helpers/format_money.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace pdv {

namespace {

// As cents, eleven digits stay below 100 billion, well inside qint64 and the range where a double
// holds whole numbers exactly.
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
    // The remainder is padded to two places: 1205 cents split into 12 and 5, shown as "12,05".
    const QString formatted = QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return {static_cast<double>(cents) / 100.0, formatted};
}

// Drops the zeros that only pad a shown amount, so they don't use up the digit limit: "0,05" gives
// "5" and "0,00" gives an empty text.
QString significantDigits(const QString &text) {
    QString digits = digitsOf(text);
    while (!digits.isEmpty() && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits;
}

constexpr qsizetype maxReaisDigits = 9;
constexpr qsizetype maxCentavosDigits = 2;

// A registration money field's text split at its decimal comma.
struct TypedMoney {
    QString reais;      // at least "0"
    QString centavos;   // up to two digits
    bool hasComma = false;
};

// Read the Brazilian way: the first comma is the decimal one and points group thousands ("1.234,5"). A text
// without a comma whose points don't group thousands took a point for the comma, as a numeric keypad's
// decimal key types it ("4.5"). None when the text has no digit and no comma.
std::optional<TypedMoney> typedMoney(const QString &text) {
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.')) kept += c;
    }
    qsizetype comma = kept.indexOf(QLatin1Char(','));
    // "1.234" matches the grouping, so its point is no decimal one; "1234.5" doesn't, so the point
    // at index 4 splits it into 1234 and 5.
    if (comma < 0 && !grouped.match(kept).hasMatch()) comma = kept.indexOf(QLatin1Char('.'));
    const QString reais = significantDigits(comma < 0 ? kept : kept.left(comma)).left(maxReaisDigits);
    const QString centavos = comma < 0 ? QString() : digitsOf(kept.mid(comma + 1)).left(maxCentavosDigits);
    // A lone comma gets past this test and reads as "0" with no centavos, so typing can go on
    // after it.
    if (comma < 0 && digitsOf(kept).isEmpty()) return std::nullopt;
    return TypedMoney{reais.isEmpty() ? QStringLiteral("0") : reais, centavos, comma >= 0};
}

QDateTime startOfDay(const QDate &date) { return date.startOfDay(); }
QDateTime endOfDay(const QDate &date) { return QDateTime(date, QTime(23, 59, 59, 999)); }

} // namespace

ValorDigitadoPagamentoStruct paymentOnDigitClick(const QString &current, const QString &digit) {
    // Typing 5 after "12,34" makes 12345 cents, shown as "123,45".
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
    const std::optional<TypedMoney> typed = typedMoney(text);
    if (!typed) return {};
    // The comma is kept even before a centavo is typed; otherwise "4," would shrink to "4" and the
    // next digit would land in the reais.
    return typed->hasComma ? typed->reais + QLatin1Char(',') + typed->centavos : typed->reais;
}

std::optional<double> registrationMoneyValue(const QString &text) {
    const std::optional<TypedMoney> typed = typedMoney(text);
    if (!typed) return std::nullopt;
    // Integer cents: a double would round the last cent of an 11-digit amount.
    const qint64 cents = typed->reais.toLongLong() * 100 + typed->centavos.leftJustified(2, QLatin1Char('0')).toLongLong();
    return static_cast<double>(cents) / 100.0;
}

QString registrationMoneyShown(const QString &text) {
    const std::optional<double> value = registrationMoneyValue(text);
    return value ? formatMoney(*value) : QString();
}

QString precoInicial(std::optional<double> valor) {
    return formatMoney(valor.value_or(0.0));
}

QColor getCorMesaPorTempo(const QDateTime &since, const Clock &clock) {
    static const QColor start(0xEE, 0xEF, 0xF5);
    static const QColor end(0xE6, 0xAA, 0x37);
    const qint64 elapsedMs = since.msecsTo(clock.now());
    if (elapsedMs < 15 * 60'000) return start;
    if (elapsedMs >= 120 * 60'000) return end;
    // Whole minutes are counted, so the colour moves in one-minute steps across the 105 minutes
    // between the limits: 67 min 50 s gives (67 - 15) / 105, about 0.5.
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
    // White supplies 0.9 * 255 = 229.5, and adding 0.5 before floor rounds to nearest: 0 becomes
    // 230, 100 becomes 240.
    const auto mask = [](int c) { return std::min(255, static_cast<int>(std::floor(c * 0.1 + 229.5 + 0.5))); };
    return QColor(mask(color.red()), mask(color.green()), mask(color.blue()), color.alpha());
}

PeriodDateOutputStruct getToday(const Clock &clock) {
    const QDate today = clock.now().date();
    return PeriodDateOutputStruct({.initialDate = startOfDay(today), .finalDate = endOfDay(today)});
}

PeriodDateOutputStruct getLast7Days(const Clock &clock) {
    const QDate today = clock.now().date();
    // Today counts as the seventh day, so the start is six days back: on the 10th the period runs
    // from the 4th.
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
