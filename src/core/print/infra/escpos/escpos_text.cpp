#include "core/print/infra/escpos/escpos_text.h"

#include <algorithm>
#include <array>

namespace pdv {

namespace {

/// The characters of bytes 80 to FF of code page 850.
constexpr std::array<char16_t, 128> kCp850High = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',   // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',   // 88
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',   // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00F8', u'\u00A3', u'\u00D8', u'\u00D7', u'\u0192',   // 98
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',   // A0
    u'\u00BF', u'\u00AE', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',   // A8
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u00C1', u'\u00C2', u'\u00C0',   // B0
    u'\u00A9', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u00A2', u'\u00A5', u'\u2510',   // B8
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u00E3', u'\u00C3',   // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u00A4',   // C8
    u'\u00F0', u'\u00D0', u'\u00CA', u'\u00CB', u'\u00C8', u'\u0131', u'\u00CD', u'\u00CE',   // D0
    u'\u00CF', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u00A6', u'\u00CC', u'\u2580',   // D8
    u'\u00D3', u'\u00DF', u'\u00D4', u'\u00D2', u'\u00F5', u'\u00D5', u'\u00B5', u'\u00FE',   // E0
    u'\u00DE', u'\u00DA', u'\u00DB', u'\u00D9', u'\u00FD', u'\u00DD', u'\u00AF', u'\u00B4',   // E8
    u'\u00AD', u'\u00B1', u'\u2017', u'\u00BE', u'\u00B6', u'\u00A7', u'\u00F7', u'\u00B8',   // F0
    u'\u00B0', u'\u00A8', u'\u00B7', u'\u00B9', u'\u00B3', u'\u00B2', u'\u25A0', u'\u00A0',   // F8
};

/// The code page 850 byte of a character, -1 where the page lacks it. Latin-1 answers from a table, since
/// that is nearly every character a ticket prints; the rest of the page is a short search.
int cp850Byte(char16_t u) {
    static constexpr std::array<qint16, 256> kLatin1 = [] {
        std::array<qint16, 256> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i < 0x80 ? qint16(i) : qint16(-1);
        for (std::size_t i = 0; i < kCp850High.size(); ++i) {
            if (kCp850High[i] < out.size()) out[kCp850High[i]] = qint16(0x80 + i);
        }
        return out;
    }();
    if (u < kLatin1.size()) return kLatin1[u];
    const auto *found = std::find(kCp850High.begin(), kCp850High.end(), u);
    return found == kCp850High.end() ? -1 : int(0x80 + (found - kCp850High.begin()));
}

bool isControlCodePoint(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

/// The character that prints for one code point: itself, its substitute, or "?".
QChar printableChar(char32_t cp) {
    switch (cp) {
    case 0x2019:   // ’
    case 0x00B4:   // ´
        return QLatin1Char('\'');
    case 0x00BB:   // »
        return QLatin1Char('"');
    case 0x00A0:   // no-break space
        return QLatin1Char(' ');
    case 0x2022:   // •
        return QLatin1Char('.');
    default: break;
    }
    if (cp == kIndentMarker.unicode()) return kIndentMarker;
    if (isControlCodePoint(cp)) return QLatin1Char('?');
    if (cp < 0x80) return QChar(char16_t(cp));
    if (cp <= 0xFFFF && cp850Byte(char16_t(cp)) >= 0) return QChar(char16_t(cp));
    return QLatin1Char('?');
}

/// What each Latin-1 character prints as, and its byte. Latin-1 text is already composed (none of its
/// characters combine), so it needs neither the normalization nor the surrogate handling of the general path.
struct Latin1Printing {
    std::array<char16_t, 256> chars{};
    std::array<char, 256> bytes{};
};

const Latin1Printing &latin1Printing() {
    static const Latin1Printing table = [] {
        Latin1Printing out;
        for (std::size_t i = 0; i < out.chars.size(); ++i) {
            const char16_t printed = printableChar(char32_t(i)).unicode();
            out.chars[i] = printed;
            out.bytes[i] = char(printed < 0x80 ? printed : cp850Byte(printed));
        }
        return out;
    }();
    return table;
}

bool isLatin1(const QString &text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}   // namespace

QString toPrintableText(const QString &text) {
    if (isLatin1(text)) {
        const std::array<char16_t, 256> &chars = latin1Printing().chars;
        QString out = text;   // shared until the first character that prints otherwise
        QChar *changed = nullptr;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            if (chars[u] == u) continue;
            if (!changed) changed = out.data();
            changed[i] = QChar(chars[u]);
        }
        return out;
    }
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar c = composed.at(i);
        char32_t cp = c.unicode();
        // A pair of surrogates is one character outside the page: one "?"; a lone one is as bad.
        if (c.isHighSurrogate() && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, composed.at(i + 1));
            ++i;
        }
        out.append(printableChar(cp));
    }
    return out;
}

void appendCp850(QByteArray &out, const QString &text) {
    if (isLatin1(text)) {
        const std::array<char, 256> &bytes = latin1Printing().bytes;
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *to = out.data() + at;
        for (const QChar c : text) *to++ = bytes[c.unicode()];
        return;
    }
    const QString printable = toPrintableText(text);
    out.reserve(out.size() + printable.size());
    for (const QChar c : printable) {
        const char16_t u = c.unicode();
        if (c == kIndentMarker) {
            out.append(char(0xFF));
        } else if (u < 0x80) {
            out.append(char(u));
        } else {
            out.append(char(cp850Byte(u)));
        }
    }
}

QByteArray encodeCp850(const QString &text) {
    QByteArray out;
    appendCp850(out, text);
    return out;
}

QChar cp850Char(unsigned char byte) { return byte < 0x80 ? QChar(char16_t(byte)) : QChar(kCp850High[byte - 0x80]); }

}   // namespace pdv
