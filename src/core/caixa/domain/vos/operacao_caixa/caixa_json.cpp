/*
 * Turns back office JSON into checked values and writes moments back as text. A record's fromJson
 * builds a CaixaJsonReader over its object and asks it for one key after another; the reader finds
 * the key, checks its kind and returns the value or throws, so the first bad key ends the read.
 * Date-times pass through parseCaixaInstante, which splits off the microseconds that
 * formatCaixaInstante later joins on again. The reader holds only a reference to the object and a
 * pointer to the record name, so both must outlive it.
 */
#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"

#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"

#include <cmath>
#include <cstdlib>

namespace pdv {

namespace {

/// The digits at [from, from + count) as a number; -1 when the text is short or one is not a digit.
int caixaDigits(const QString &text, qsizetype from, qsizetype count) {
    // Checked before any text.at, so callers may ask for digits past the end and simply get -1.
    if (from + count > text.size()) return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// False at the end of the text, which is what stops the fraction loop there.
bool caixaIsDigit(const QString &text, qsizetype at) {
    return at < text.size() && text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9';
}

QString caixaPadded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// ISO-8601 takes years beyond 4 digits only as a sign and six digits.
QString caixaYear(int year) {
    // 2026 gives "2026" and 12026 gives "+012026"; the sign is written apart, hence the absolute
    // value.
    if (year >= 0 && year <= 9999) return caixaPadded(year, 4);
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + caixaPadded(std::abs(year), 6);
}

} // namespace

std::optional<CaixaInstante> parseCaixaInstante(const QString &text) {
    // Date: YYYY-MM-DD.
    const int year = caixaDigits(text, 0, 4);
    // The length test must come before at(4) and at(7), which need those characters to exist.
    if (year < 0 || text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-') return std::nullopt;
    const int month = caixaDigits(text, 5, 2);
    const int day = caixaDigits(text, 8, 2);
    const QDate date(year, month, day);
    // QDate knows the calendar: "2026-02-30" has the right digits and is refused here.
    if (month < 0 || day < 0 || !date.isValid()) return std::nullopt;
    // A date alone stands for local midnight of that day.
    if (text.size() == 10) return CaixaInstante{QDateTime(date, QTime(0, 0), Qt::LocalTime), 0};

    // Time: HH:MM[:SS[.fraction]].
    qsizetype at = 10;
    // Shorter texts have returned by now, so at(10) exists.
    if (text.at(at) != u'T' && text.at(at) != u't' && text.at(at) != u' ') return std::nullopt;
    ++at;
    const int hour = caixaDigits(text, at, 2);
    if (hour < 0 || at + 2 >= text.size() || text.at(at + 2) != u':') return std::nullopt;
    const int minute = caixaDigits(text, at + 3, 2);
    if (minute < 0) return std::nullopt;
    // From the first hour digit, the colon is 2 further and the minute 3 further, so 5 lands just
    // behind the minute.
    at += 5;
    int second = 0;
    int msec = 0;
    int micros = 0;
    // A fraction is only looked for after seconds: in "10:00.5" the point is left to the zone
    // check, which refuses it.
    if (at < text.size() && text.at(at) == u':') {
        second = caixaDigits(text, at + 1, 2);
        if (second < 0) return std::nullopt;
        at += 3;
        if (at < text.size() && (text.at(at) == u'.' || text.at(at) == u',')) {
            ++at;
            const qsizetype start = at;
            int fraction = 0;
            while (caixaIsDigit(text, at)) {
                // Digits past the sixth are not added but still stepped over, so that `at` reaches
                // the zone.
                if (at - start < 6) fraction = fraction * 10 + int(text.at(at).unicode() - u'0');
                ++at;
            }
            const qsizetype digits = at - start;
            if (digits == 0) return std::nullopt;
            // Scales to microseconds: ".5" reads as 5 with one digit, becomes 500000, and splits
            // into 500 ms and 0 micros; ".123456" splits into 123 and 456.
            for (qsizetype i = std::min<qsizetype>(digits, 6); i < 6; ++i) fraction *= 10;
            msec = fraction / 1000;
            micros = fraction % 1000;
        }
    }
    const QTime time(hour, minute, second, msec);
    // Out-of-range fields such as hour 24 or second 60 end here.
    if (!time.isValid()) return std::nullopt;

    // Zone: none (local), "Z", or an offset ±HH[[:]MM].
    if (at == text.size()) return CaixaInstante{QDateTime(date, time, Qt::LocalTime), micros};
    const char16_t zone = text.at(at).unicode();
    if ((zone == u'Z' || zone == u'z') && at + 1 == text.size()) return CaixaInstante{QDateTime(date, time, Qt::UTC), micros};
    if (zone != u'+' && zone != u'-') return std::nullopt;
    const int offsetHours = caixaDigits(text, at + 1, 2);
    if (offsetHours < 0) return std::nullopt;
    at += 3;
    int offsetMinutes = 0;
    if (at < text.size()) {
        // The colon is optional, but once written it needs two minute digits behind it; "+03:" is
        // refused.
        if (text.at(at) == u':') ++at;
        offsetMinutes = caixaDigits(text, at, 2);
        // The minutes must end the text, so nothing may trail the offset.
        if (offsetMinutes < 0 || at + 2 != text.size()) return std::nullopt;
    }
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    const qint64 offset = (offsetHours * 3600LL + offsetMinutes * 60LL) * (zone == u'-' ? -1 : 1);
    // Local time is UTC plus the offset, so the offset is taken away: 10:00+03:00 becomes 07:00
    // UTC, and 10:00-03:00 becomes 13:00 UTC.
    return CaixaInstante{QDateTime(date, time, Qt::UTC).addSecs(-offset), micros};
}

QString formatCaixaInstante(const QDateTime &momento, int micros) {
    // A moment that is not marked UTC is written as local time without a zone, which
    // parseCaixaInstante reads back as local.
    const QDateTime shown = momento.timeSpec() == Qt::UTC ? momento : momento.toLocalTime();
    const QDate d = shown.date();
    const QTime t = shown.time();
    QString out = caixaYear(d.year()) + u'-' + caixaPadded(d.month(), 2) + u'-' + caixaPadded(d.day(), 2) + u'T' +
                  caixaPadded(t.hour(), 2) + u':' + caixaPadded(t.minute(), 2) + u':' + caixaPadded(t.second(), 2) +
                  u'.' + caixaPadded(t.msec(), 3);
    // Must follow the milliseconds directly: 123 ms and 45 micros give ".123045", so the padding
    // to 3 digits carries the value.
    if (micros != 0) out += caixaPadded(micros, 3);
    if (momento.timeSpec() == Qt::UTC) out += u'Z';
    return out;
}

QString caixaJsonKind(const Json *value) {
    // A null pointer means the key was not there, which the error text keeps apart from a JSON
    // null.
    if (!value) return QStringLiteral("ausente");
    switch (value->type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::string: return QStringLiteral("texto");
    case Json::value_t::boolean: return QStringLiteral("booleano");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return QStringLiteral("número");
    case Json::value_t::object: return QStringLiteral("objeto");
    case Json::value_t::array: return QStringLiteral("lista");
    default: return QStringLiteral("valor inválido");
    }
}

Json caixaTextOrNull(const std::optional<QString> &value) { return value ? Json(*value) : Json(nullptr); }

CaixaJsonReader::CaixaJsonReader(const Json &json, const char *record) : m_json(json), m_record(record) {
    if (!m_json.is_object()) {
        throw CaixaTypeError(QString::fromLatin1(m_record) + QStringLiteral(": esperado objeto, recebido ") +
                             caixaJsonKind(&m_json));
    }
}

// The four texts go in with one arg call, so a "%1" inside one of them is not filled in by the
// next. `kind` is read as UTF-8 because of words like "número".
void CaixaJsonReader::wrongKind(const char *key, const char *kind, const Json *found) const {
    throw CaixaTypeError(QStringLiteral("%1.%2: esperado %3, recebido %4")
                             .arg(QString::fromLatin1(m_record), QString::fromLatin1(key), QString::fromUtf8(kind),
                                  caixaJsonKind(found)));
}

// Checks presence only: a JSON null gets through and fails the caller's kind test, reported as
// "recebido null" instead of "recebido ausente".
const Json &CaixaJsonReader::required(const char *key, const char *kind) const {
    const auto it = m_json.find(key);
    if (it == m_json.end()) wrongKind(key, kind, nullptr);
    return *it;
}

QString CaixaJsonReader::text(const char *key) const {
    const Json &value = required(key, "texto");
    if (!value.is_string()) wrongKind(key, "texto", &value);
    return outsideText(value.get<QString>(), QString::fromLatin1(key));
}

std::optional<QString> CaixaJsonReader::optionalText(const char *key) const {
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) wrongKind(key, "texto", &*it);
    return outsideText(it->get<QString>(), QString::fromLatin1(key));
}

double CaixaJsonReader::real(const char *key) const {
    const Json &value = required(key, "número");
    if (!value.is_number()) wrongKind(key, "número", &value);
    return value.get<double>();
}

qint64 CaixaJsonReader::integer(const char *key) const {
    const Json &value = required(key, "número");
    if (!value.is_number()) wrongKind(key, "número", &value);
    // Integers are taken whole where jsonInteger gives one, without passing through a double,
    // which is exact only up to 2^53. Other reals are cut below: 12.9 gives 12 and -12.9 gives
    // -12.
    if (const std::optional<qint64> exact = jsonInteger(value)) return *exact;
    if (value.is_number_float()) {
        const double truncated = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or past it (or NaN) has no 64-bit integer.
        if (truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0) return qint64(truncated);
    }
    throw CaixaTypeError(QStringLiteral("%1.%2: número fora do intervalo de um inteiro")
                             .arg(QString::fromLatin1(m_record), QString::fromLatin1(key)));
}

// Two failures are possible: CaixaTypeError from text() when the key is missing or no text,
// CaixaFormatError when the text is no date-time.
CaixaInstante CaixaJsonReader::instante(const char *key) const {
    const QString value = text(key);
    std::optional<CaixaInstante> parsed = parseCaixaInstante(value);
    if (!parsed) {
        throw CaixaFormatError(QStringLiteral("%1.%2: data inválida \"%3\"")
                                   .arg(QString::fromLatin1(m_record), QString::fromLatin1(key), value));
    }
    return *parsed;
}

std::optional<CaixaInstante> CaixaJsonReader::optionalInstante(const char *key) const {
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) return std::nullopt;
    // Only absence is forgiven; a value that is present goes through the same checks as a required
    // one.
    return instante(key);
}

const Json &CaixaJsonReader::object(const char *key) const {
    const Json &value = required(key, "objeto");
    if (!value.is_object()) wrongKind(key, "objeto", &value);
    return value;
}

// The pointer leads into the JSON being read and is valid only as long as that JSON is.
const Json *CaixaJsonReader::optionalObject(const char *key) const {
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) return nullptr;
    if (!it->is_object()) wrongKind(key, "objeto", &*it);
    return &*it;
}

const Json &CaixaJsonReader::array(const char *key) const {
    const Json &value = required(key, "lista");
    if (!value.is_array()) wrongKind(key, "lista", &value);
    return value;
}

const Json *CaixaJsonReader::optionalArray(const char *key) const {
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) return nullptr;
    if (!it->is_array()) wrongKind(key, "lista", &*it);
    return &*it;
}

// Stops at the first element that is no object and names its place from 0, as in
// "OperacaoCaixa.totalProdutosVendidos[2]". What `each` throws passes through unchanged, without
// the index.
void CaixaJsonReader::forEachObject(const Json &array, const char *key,
                                    const std::function<void(const Json &)> &each) const {
    qsizetype index = 0;
    for (const Json &element : array) {
        if (!element.is_object()) {
            throw CaixaTypeError(QStringLiteral("%1.%2[%3]: esperado objeto, recebido %4")
                                     .arg(QString::fromLatin1(m_record), QString::fromLatin1(key))
                                     .arg(index)
                                     .arg(caixaJsonKind(&element)));
        }
        each(element);
        ++index;
    }
}

} // namespace pdv
