#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace pdv::sql {

/// One value bound to a statement or read from a result column, in SQLite's storage classes.
class SqlValue {
public:
    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(qint64 value) : m_value(value) {}
    SqlValue(int value) : m_value(qint64(value)) {}
    SqlValue(bool value) : m_value(qint64(value ? 1 : 0)) {}
    SqlValue(double value) : m_value(value) {}
    SqlValue(QString value) : m_value(std::move(value)) {}
    SqlValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    SqlValue(QByteArray blob) : m_value(std::move(blob)) {}

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    [[nodiscard]] bool isInteger() const { return std::holds_alternative<qint64>(m_value); }
    [[nodiscard]] bool isReal() const { return std::holds_alternative<double>(m_value); }
    [[nodiscard]] bool isText() const { return std::holds_alternative<QString>(m_value); }
    [[nodiscard]] bool isBlob() const { return std::holds_alternative<QByteArray>(m_value); }

    /// Integer as stored; a real truncated toward zero (saturated beyond 64 bits, 0 for NaN); a text parsed
    /// as a decimal integer; 0 otherwise.
    [[nodiscard]] qint64 toInt() const;
    /// Any number as a double; a text parsed; 0 otherwise.
    [[nodiscard]] double toReal() const;
    /// The text form: a text as is, a number in decimal, a blob as UTF-8, null as an empty text.
    [[nodiscard]] QString toText() const;
    /// toText, taking a stored text over instead of sharing it: for a row read once and dropped.
    [[nodiscard]] QString takeText();
    [[nodiscard]] QByteArray toBlob() const;
    /// How the value reads in a message: null as "null", texts without quotes.
    [[nodiscard]] QString debugText() const;

    [[nodiscard]] const std::variant<std::monostate, qint64, double, QString, QByteArray> &raw() const {
        return m_value;
    }
    bool operator==(const SqlValue &other) const = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};

using SqlParams = std::vector<SqlValue>;

/// Column values by SQL name, in column order (an insert's or update's values).
using ColumnMap = std::vector<std::pair<QString, SqlValue>>;

/// One result row: the column names of its statement and its values, in select order.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const QStringList> names, std::vector<SqlValue> values)
        : m_names(std::move(names)), m_values(std::move(values)) {}

    [[nodiscard]] int size() const { return int(m_values.size()); }
    [[nodiscard]] const SqlValue &at(int index) const { return m_values.at(size_t(index)); }
    [[nodiscard]] SqlValue &at(int index) { return m_values.at(size_t(index)); }
    /// The value under a column name; throws RowMappingError when the row has no such column.
    [[nodiscard]] const SqlValue &at(const QString &name) const;
    [[nodiscard]] bool has(const QString &name) const { return indexOf(name) >= 0; }
    [[nodiscard]] int indexOf(const QString &name) const;
    [[nodiscard]] const QStringList &names() const;
    /// The names list shared by every row of one statement run: the same list means the same columns.
    [[nodiscard]] const std::shared_ptr<const QStringList> &sharedNames() const { return m_names; }
    /// Empties the row for the next one of the same run, keeping its storage when the last reader left it.
    std::vector<SqlValue> &refill(const std::shared_ptr<const QStringList> &names) {
        if (m_names != names) m_names = names;
        m_values.clear();
        return m_values;
    }

private:
    std::shared_ptr<const QStringList> m_names;
    std::vector<SqlValue> m_values;
};

/// Escapes text for `LIKE ? ESCAPE '\'`, so that % and _ typed by the operator match themselves.
[[nodiscard]] QString escapeLike(const QString &text);

} // namespace pdv::sql
