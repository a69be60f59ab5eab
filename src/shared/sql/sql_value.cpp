/*
 * Converts a value held in one of SQLite's storage classes to the integer, double, text or blob a
 * caller asks for, and finds a row's values by column name. The conversions test which alternative
 * is held and fall back to zero or an empty result instead of failing. Only the lookup of a
 * missing name throws.
 */
#include "shared/sql/sql_value.h"

#include "shared/sql/sql_error.h"

#include <cmath>
#include <limits>

namespace pdv::sql {

qint64 SqlValue::toInt() const {
    if (const auto *i = std::get_if<qint64>(&m_value)) return *i;
    if (const auto *d = std::get_if<double>(&m_value)) {
        // Converting a real outside the 64-bit range is undefined: such a value saturates.
        if (std::isnan(*d)) return 0;
        // 2^63 itself is one past the largest qint64, hence >= here: 9223372036854775808.0 gives
        // 9223372036854775807.
        if (*d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (*d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(*d));
    }
    // A text that does not parse, such as "abc" or "12.5", gives 0, the same as a stored "0".
    if (const auto *t = std::get_if<QString>(&m_value)) return t->trimmed().toLongLong();
    return 0;
}

double SqlValue::toReal() const {
    if (const auto *i = std::get_if<qint64>(&m_value)) return double(*i);
    if (const auto *d = std::get_if<double>(&m_value)) return *d;
    if (const auto *t = std::get_if<QString>(&m_value)) return t->trimmed().toDouble();
    return 0.0;
}

QString SqlValue::toText() const {
    if (const auto *t = std::get_if<QString>(&m_value)) return *t;
    if (const auto *i = std::get_if<qint64>(&m_value)) return QString::number(*i);
    // Seventeen significant digits let the double be read back exactly, though 0.1 shows as
    // 0.10000000000000001.
    if (const auto *d = std::get_if<double>(&m_value)) return QString::number(*d, 'g', 17);
    if (const auto *b = std::get_if<QByteArray>(&m_value)) return QString::fromUtf8(*b);
    return {};
}

QString SqlValue::takeText() {
    // The value still counts as a text afterwards, but its content has gone to the caller.
    if (auto *t = std::get_if<QString>(&m_value)) return std::move(*t);
    return toText();
}

QByteArray SqlValue::toBlob() const {
    if (const auto *b = std::get_if<QByteArray>(&m_value)) return *b;
    return toText().toUtf8();
}

QString SqlValue::debugText() const {
    if (isNull()) return QStringLiteral("null");
    if (isBlob()) return QStringLiteral("<%1 bytes>").arg(std::get<QByteArray>(m_value).size());
    return toText();
}

const SqlValue &SqlRow::at(const QString &name) const {
    const int index = indexOf(name);
    if (index < 0) throw RowMappingError(QStringLiteral("Coluna ausente no resultado: %1").arg(name));
    return m_values[size_t(index)];
}

int SqlRow::indexOf(const QString &name) const { return m_names ? int(m_names->indexOf(name)) : -1; }

const QStringList &SqlRow::names() const {
    static const QStringList none;
    return m_names ? *m_names : none;
}

QString escapeLike(const QString &text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace pdv::sql
