#include "shared/helpers/date_format.h"

#include <cstdlib>

namespace pdv {
namespace {

QString padded(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// Years below 1000 are zero-padded after the sign; longer years are written in full.
QString fourDigitYear(int year) {
    const int absYear = std::abs(year);
    if (absYear >= 1000) return QString::number(year);
    return (year < 0 ? QStringLiteral("-") : QString()) + padded(absYear, 4);
}

// ISO-8601 allows years beyond 4 digits only as a sign and six digits.
QString isoYear(int year) {
    if (year >= -9999 && year <= 9999) return fourDigitYear(year);
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(year), 6);
}

QString timeOfDay(const QTime &t) {
    return padded(t.hour(), 2) + u':' + padded(t.minute(), 2) + u':' + padded(t.second(), 2) + u'.' +
           padded(t.msec(), 3);
}

} // namespace

QString formatDbDate(const QDateTime &moment) {
    if (!moment.isValid()) return {};
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    return fourDigitYear(d.year()) + u'-' + padded(d.month(), 2) + u'-' + padded(d.day(), 2) + u' ' +
           timeOfDay(utc.time()) + u'Z';
}

std::optional<QString> formatDateToPersist(const std::optional<QDateTime> &moment) {
    if (!moment || !moment->isValid()) return std::nullopt;
    // QDateTime keeps milliseconds only, so the optional microsecond digits never appear.
    const QDateTime utc = moment->toUTC();
    const QDate d = utc.date();
    return isoYear(d.year()) + u'-' + padded(d.month(), 2) + u'-' + padded(d.day(), 2) + u'T' +
           timeOfDay(utc.time()) + u'Z';
}

} // namespace pdv
