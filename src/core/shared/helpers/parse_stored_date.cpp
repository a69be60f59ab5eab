#include "core/shared/helpers/parse_stored_date.h"

#include "shared/sql/sql_error.h"

namespace pdv {

namespace {

/// The digits at [from, from + count) as a number, or -1 when one of them is not a digit.
int parseStoredDigits(const QString &text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

/// The form the sync service writes, "YYYY-MM-DDTHH:MM:SS[.fraction]Z", read without Qt's general ISO
/// parser: a menu read maps thousands of dates, and the general parser costs most of that read.
/// Nothing when the text has another form.
std::optional<QDateTime> parseStoredUtcDate(const QString &text) {
    const qsizetype n = text.size();
    if (n < 20 || text.at(n - 1) != u'Z') return std::nullopt;
    if (text.at(4) != u'-' || text.at(7) != u'-' || (text.at(10) != u'T' && text.at(10) != u' ') ||
        text.at(13) != u':' || text.at(16) != u':') {
        return std::nullopt;
    }
    const int year = parseStoredDigits(text, 0, 4);
    const int month = parseStoredDigits(text, 5, 2);
    const int day = parseStoredDigits(text, 8, 2);
    const int hour = parseStoredDigits(text, 11, 2);
    const int minute = parseStoredDigits(text, 14, 2);
    const int second = parseStoredDigits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    int msec = 0;
    if (n > 20) {
        // A fraction of 1 to 9 digits, kept to the millisecond (truncated).
        if (text.at(19) != u'.' || n - 21 < 1 || n - 21 > 9) return std::nullopt;
        const qsizetype digits = n - 21;
        const int fraction = parseStoredDigits(text, 20, std::min<qsizetype>(digits, 3));
        if (fraction < 0 || (digits > 3 && parseStoredDigits(text, 23, digits - 3) < 0)) return std::nullopt;
        msec = fraction;
        for (qsizetype i = digits; i < 3; ++i) msec *= 10;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime parseStoredDate(const QString &text, QStringView column) {
    QDateTime parsed;
    if (auto fast = parseStoredUtcDate(text)) {
        parsed = *fast;
    } else {
        QString iso = text;
        if (iso.size() > 10 && iso.at(10) == u' ') iso[10] = u'T';
        parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) {
        // "table.column": the omission log names both.
        const QString where = column.toString();
        const qsizetype dot = where.indexOf(u'.');
        throw sql::RowMappingError(QStringLiteral("Data inválida em %1: \"%2\"").arg(where, text),
                                   dot < 0 ? QString() : where.left(dot), where.mid(dot + 1),
                                   QStringLiteral("data inválida"));
    }
    return parsed;
}

std::optional<QDateTime> parseStoredDate(const std::optional<QString> &text, QStringView column) {
    if (!text) return std::nullopt;
    return parseStoredDate(*text, column);
}

} // namespace pdv
