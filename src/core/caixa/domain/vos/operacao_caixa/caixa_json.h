#pragma once

// Strict reading and writing of the back office's cash answers. Nothing is repaired or defaulted: the
// totals are the back office's, and a guessed zero on a closing report is worse than a clear failure.

#include "shared/errors/errors.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

/// A key missing, null or of another kind than the record needs; the text names the record and the key.
class CaixaTypeError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A date-time text that does not parse; the text names the record and the key.
class CaixaFormatError : public PdvError {
public:
    using PdvError::PdvError;
};

/// A moment as the back office writes it. QDateTime stops at the millisecond, so the microseconds within
/// it travel beside it, or a record written back would not be the record read.
struct CaixaInstante {
    QDateTime momento{};   // UTC when the text had "Z" or an offset, local time otherwise
    int micros = 0;        // 0 to 999, below momento's millisecond
};

/// ISO-8601: "2026-03-10", then "T" or a blank and "10:00", ":00", a fraction of up to 6 digits (more
/// are dropped), and "Z" or "+03:00"/"-0300"/"+03". Nothing when the text is no such date-time.
[[nodiscard]] std::optional<CaixaInstante> parseCaixaInstante(const QString &text);
/// Date, "T", time with milliseconds, the 3 microsecond digits when not zero, "Z" for UTC.
[[nodiscard]] QString formatCaixaInstante(const QDateTime &momento, int micros);

/// Reads one JSON object of a cash record; every failure names "<record>.<key>".
class CaixaJsonReader {
public:
    /// CaixaTypeError unless `json` is an object.
    CaixaJsonReader(const Json &json, const char *record);

    /// Cut to its key's limit (outsideTextLimit: 500 characters for names, 2,000 for the rest).
    [[nodiscard]] QString text(const char *key) const;
    /// Missing or null: nothing; another kind still fails.
    [[nodiscard]] std::optional<QString> optionalText(const char *key) const;
    /// Any number, integral or not.
    [[nodiscard]] double real(const char *key) const;
    /// Any number, truncated toward zero; a real beyond 64 bits fails rather than wraps.
    [[nodiscard]] qint64 integer(const char *key) const;
    [[nodiscard]] CaixaInstante instante(const char *key) const;
    [[nodiscard]] std::optional<CaixaInstante> optionalInstante(const char *key) const;
    [[nodiscard]] const Json &object(const char *key) const;
    /// Missing or null: nullptr.
    [[nodiscard]] const Json *optionalObject(const char *key) const;
    [[nodiscard]] const Json &array(const char *key) const;
    /// Missing or null: nullptr; an empty array is still an array.
    [[nodiscard]] const Json *optionalArray(const char *key) const;

    /// Each element of the array under key, which must be an object, through `decode`, in order.
    template <class T>
    [[nodiscard]] std::vector<T> list(const Json &array, const char *key, T (*decode)(const Json &)) const {
        std::vector<T> out;
        forEachObject(array, key, [&](const Json &element) { out.push_back(decode(element)); });
        return out;
    }

private:
    void forEachObject(const Json &array, const char *key, const std::function<void(const Json &)> &each) const;
    [[nodiscard]] const Json &required(const char *key, const char *kind) const;
    [[noreturn]] void wrongKind(const char *key, const char *kind, const Json *found) const;

    const Json &m_json;
    const char *m_record;
};

/// The kind of a JSON value as the type errors name it ("texto", "número", "null", "ausente"...).
[[nodiscard]] QString caixaJsonKind(const Json *value);

/// The text, or null.
[[nodiscard]] Json caixaTextOrNull(const std::optional<QString> &value);

} // namespace pdv
