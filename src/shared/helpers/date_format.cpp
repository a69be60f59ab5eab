#include "shared/helpers/date_format.h"

#include <cstdlib>

namespace pdv {
namespace {

// Written digit by digit into one text: every stored line and complement carries its dates, and the
// formatting helpers' own parsing of a pattern per field cost more than the rest of the mapping.

/// Appends n (never negative) in decimal, zero-padded to at least width digits.
void appendPadded(QString &out, int n, int width) {
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = count; i < width; ++i) out += u'0';
    while (count > 0) out += QChar(digits[--count]);
}

// Years below 1000 are zero-padded after the sign; longer years are written in full.
void appendFourDigitYear(QString &out, int year) {
    if (year < 0) out += u'-';
    appendPadded(out, std::abs(year), 4);
}

// ISO-8601 allows years beyond 4 digits only as a sign and six digits.
void appendIsoYear(QString &out, int year) {
    if (year >= -9999 && year <= 9999) {
        appendFourDigitYear(out, year);
        return;
    }
    out += year < 0 ? u'-' : u'+';
    appendPadded(out, std::abs(year), 6);
}

/// "-MM-DD", the separator, "hh:mm:ss.zzzZ".
void appendRest(QString &out, const QDate &d, char16_t separator, const QTime &t) {
    out += u'-';
    appendPadded(out, d.month(), 2);
    out += u'-';
    appendPadded(out, d.day(), 2);
    out += QChar(separator);
    appendPadded(out, t.hour(), 2);
    out += u':';
    appendPadded(out, t.minute(), 2);
    out += u':';
    appendPadded(out, t.second(), 2);
    out += u'.';
    appendPadded(out, t.msec(), 3);
    out += u'Z';
}

constexpr qsizetype kDateTextSize = 28;

} // namespace

QString formatDbDate(const QDateTime &moment) {
    if (!moment.isValid()) return {};
    const QDateTime utc = moment.toUTC();
    QString out;
    out.reserve(kDateTextSize);
    appendFourDigitYear(out, utc.date().year());
    appendRest(out, utc.date(), u' ', utc.time());
    return out;
}

std::optional<QString> formatDateToPersist(const std::optional<QDateTime> &moment) {
    if (!moment || !moment->isValid()) return std::nullopt;
    // QDateTime keeps milliseconds only, so the optional microsecond digits never appear.
    const QDateTime utc = moment->toUTC();
    QString out;
    out.reserve(kDateTextSize);
    appendIsoYear(out, utc.date().year());
    appendRest(out, utc.date(), u'T', utc.time());
    return out;
}

} // namespace pdv
