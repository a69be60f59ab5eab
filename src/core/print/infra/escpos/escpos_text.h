#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace pdv {

/// A character of ours that lays out as a letter (it never breaks a line) and prints blank: the encoder
/// writes it as byte FF, the no-break space of code page 850. The receipt indents complements with it.
inline constexpr QChar kIndentMarker{char16_t(0xE0FF)};

/// The text as the printer will show it, one character per printed byte: composed (NFC); ’ and ´ as an
/// apostrophe, » as a double quote, the no-break space as a space and • as a full stop; every control
/// character and every character that code page 850 lacks as "?". So a ticket never fails on its text and
/// no text from the registry can carry a printer command.
[[nodiscard]] QString toPrintableText(const QString &text);

/// The text's printable form in code page 850, one byte per character (the printer is set to it at reset).
[[nodiscard]] QByteArray encodeCp850(const QString &text);
/// encodeCp850's bytes added to the end of `out`.
void appendCp850(QByteArray &out, const QString &text);

/// The character that a code page 850 byte prints; bytes below 80 are ASCII.
[[nodiscard]] QChar cp850Char(unsigned char byte);

} // namespace pdv
