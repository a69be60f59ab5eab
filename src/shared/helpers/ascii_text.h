#pragma once

#include <QString>
#include <QStringView>

// Character tests that match ASCII only: document numbers and codes must not take a full-width or Arabic
// digit for a digit, which Unicode-aware tests (QChar::isDigit) would.
namespace pdv::ascii {

[[nodiscard]] constexpr bool isDigit(QChar c) noexcept { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
[[nodiscard]] constexpr bool isUpper(QChar c) noexcept { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }
[[nodiscard]] constexpr bool isLower(QChar c) noexcept { return c.unicode() >= u'a' && c.unicode() <= u'z'; }

/// True for a non-empty text of ASCII digits only.
[[nodiscard]] inline bool allDigits(QStringView text) noexcept {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!isDigit(c)) return false;
    return true;
}

/// The ASCII digits of the text, in order.
[[nodiscard]] inline QString digitsOnly(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (isDigit(c)) out.append(c);
    return out;
}

/// The ASCII letters and digits of the text, in order, letters upper-cased.
[[nodiscard]] inline QString alnumUpper(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isDigit(c) || isUpper(c)) out.append(c);
        else if (isLower(c)) out.append(QChar(c.unicode() - u'a' + u'A'));
    }
    return out;
}

} // namespace pdv::ascii
