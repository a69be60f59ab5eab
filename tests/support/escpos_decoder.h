#pragma once

// Reads the ESC/POS bytes of a ticket back as readable text, one line per thing the printer does, so that
// tests keep whole tickets as golden text files under tests/data/print/ (compare with expectMatchesGolden
// from support/golden.h). Every byte is accounted for: a byte or command that it doesn't know shows up as
// {1B 99} inside the line where it came, so a stray command changes the golden file.
//
//   RESET                      ESC @; the ESC t 2 (code page 850) that follows it is part of it
//   CODEPAGE n                 ESC t n anywhere else
//   [C B R 2x1] SENHA: 123     a printed line, ended by LF, in its style: the alignment L, C or R, then
//                              B (bold), R (reverse, white on black) and the size WxH (width x height)
//                              when it is not 1x1. The text is decoded from code page 850, byte FF (the
//                              no-break space that indents complements) shown as "␣". A style change in
//                              mid-line shows inline as {C B}; a print position other than 0 as {POS n}.
//   FEED                       an LF with nothing before it
//   CUT                        five LF and GS V 0, the full cut; a cut without them: CUT NOFEED (m=nn
//                              added when the cut is not GS V 0)
//   QR "data"                  a QR code printed: module size 8, error correction L, the data as Latin-1;
//                              otherwise QR size=n level=X "data"; " (L)" or " (R)" added when not centred
//   RASTER 72x40 3f2a9c0b1d4e  a raster image (GS v 0): width in dots (bytes x 8) x height, then the first
//                              12 hex digits of the SHA-1 of its bitmap; " (L)"/" (R)" when not centred
//   UNTERMINATED [L] text      text that no LF printed before the next command or the end of the bytes
//
// FS . (cancel double-byte mode) and ESC $ 0 0 (print position 0) print nothing and show nothing.

#include "core/print/infra/escpos/escpos_text.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace pdv::test {

namespace escpos_detail {

struct Style {
    char align = 'L';
    bool bold = false;
    bool reverse = false;
    int width = 1;
    int height = 1;
    bool operator==(const Style &) const = default;
};

inline QString styleTags(const Style &s) {
    QString out(QChar::fromLatin1(s.align));
    if (s.bold) out += QStringLiteral(" B");
    if (s.reverse) out += QStringLiteral(" R");
    if (s.width != 1 || s.height != 1) out += QStringLiteral(" %1x%2").arg(s.width).arg(s.height);
    return out;
}

inline QString hexBytes(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

class Decoder {
public:
    explicit Decoder(const QByteArray &bytes) : m_b(bytes) {}

    QString run() {
        while (m_i < m_b.size())
            step();
        flushPending();
        QString out;
        for (const QString &line : m_out)
            out += line + QLatin1Char('\n');
        return out;
    }

private:
    [[nodiscard]] int at(qsizetype i) const { return i < m_b.size() ? static_cast<unsigned char>(m_b.at(i)) : -1; }
    [[nodiscard]] bool has(qsizetype count) const { return m_i + count <= m_b.size(); }

    void put(const QString &line) {
        flushPending();
        m_out.append(line);
    }
    void flushPending() {
        if (!m_hasText) return;
        m_out.append(QStringLiteral("UNTERMINATED [") + styleTags(m_lineStyle) + QStringLiteral("] ") + m_line);
        clearLine();
    }
    void clearLine() {
        m_line.clear();
        m_hasText = false;
    }
    void inlineMark(const QString &mark) {
        if (!m_hasText) m_lineStyle = m_style;
        m_line += QLatin1Char('{') + mark + QLatin1Char('}');
        m_hasText = true;
    }
    void unknown(qsizetype count) {
        inlineMark(hexBytes(m_b.mid(m_i, count)));
        m_i += count;
    }
    void styleChanged(const Style &before) {
        if (m_hasText && m_style != before) m_line += QLatin1Char('{') + styleTags(m_style) + QLatin1Char('}');
    }
    [[nodiscard]] QString placement() const {
        return m_style.align == 'C' ? QString() : QStringLiteral(" (%1)").arg(QChar::fromLatin1(m_style.align));
    }

    void step() {
        const int c = at(m_i);
        if (c == 0x0A) return lineFeed();
        if (c == 0x1B) return esc();
        if (c == 0x1D) return gs();
        if (c == 0x1C && at(m_i + 1) == '.') {
            m_i += 2;
            return;
        }
        if (c < 0x20 || c == 0x7F) return unknown(1);
        if (!m_hasText) m_lineStyle = m_style;
        m_line += c == 0xFF ? QChar(u'\u2423') : cp850Char(static_cast<unsigned char>(c));
        m_hasText = true;
        ++m_i;
    }

    void lineFeed() {
        if (!m_hasText && has(8) && m_b.mid(m_i, 5) == QByteArray(5, '\n') && at(m_i + 5) == 0x1D &&
            at(m_i + 6) == 'V') {
            const int m = at(m_i + 7);
            m_out.append(m == '0' ? QStringLiteral("CUT") : QStringLiteral("CUT m=%1").arg(m, 2, 16, QLatin1Char('0')));
            m_i += 8;
            return;
        }
        if (m_hasText) {
            m_out.append(QLatin1Char('[') + styleTags(m_lineStyle) + QStringLiteral("] ") + m_line);
            clearLine();
        } else {
            m_out.append(QStringLiteral("FEED"));
        }
        ++m_i;
    }

    void esc() {
        const int cmd = at(m_i + 1);
        const Style before = m_style;
        if (cmd == '@') {
            put(QStringLiteral("RESET"));
            m_style = Style{};
            m_i += 2;
            if (at(m_i) == 0x1B && at(m_i + 1) == 't' && at(m_i + 2) == 2) m_i += 3;
            return;
        }
        if (!has(3)) return unknown(m_b.size() - m_i);
        const int n = at(m_i + 2);
        switch (cmd) {
        case 't':
            put(QStringLiteral("CODEPAGE %1").arg(n));
            m_i += 3;
            return;
        case '$': {
            if (!has(4)) return unknown(m_b.size() - m_i);
            const int pos = n + 256 * at(m_i + 3);
            if (pos != 0) inlineMark(QStringLiteral("POS %1").arg(pos));
            m_i += 4;
            return;
        }
        case 'a':
            if (n == 0 || n == '0')
                m_style.align = 'L';
            else if (n == 1 || n == '1')
                m_style.align = 'C';
            else if (n == 2 || n == '2')
                m_style.align = 'R';
            else
                return unknown(3);
            break;
        case 'E': m_style.bold = (n & 1) != 0; break;
        default: return unknown(2);
        }
        m_i += 3;
        styleChanged(before);
    }

    void gs() {
        const int cmd = at(m_i + 1);
        const Style before = m_style;
        if (!has(3)) return unknown(m_b.size() - m_i);
        const int n = at(m_i + 2);
        switch (cmd) {
        case 'B':
            m_style.reverse = (n & 1) != 0;
            m_i += 3;
            return styleChanged(before);
        case '!':
            m_style.width = (n >> 4) + 1;
            m_style.height = (n & 0x0F) + 1;
            m_i += 3;
            return styleChanged(before);
        case 'V':
            put(n == '0' ? QStringLiteral("CUT NOFEED")
                         : QStringLiteral("CUT NOFEED m=%1").arg(n, 2, 16, QLatin1Char('0')));
            m_i += 3;
            return;
        case '(': return qrFunction();
        case 'v': return raster();
        default: return unknown(2);
        }
    }

    void qrFunction() {
        if (!has(5) || at(m_i + 2) != 'k') return unknown(std::min<qsizetype>(3, m_b.size() - m_i));
        const int length = at(m_i + 3) + 256 * at(m_i + 4);
        if (length < 2 || !has(5 + length) || at(m_i + 5) != '1') return unknown(5);
        const int fn = at(m_i + 6);
        const QByteArray params = m_b.mid(m_i + 7, length - 2);
        switch (fn) {
        case 'C': m_qrSize = params.isEmpty() ? -1 : static_cast<unsigned char>(params.at(0)); break;
        case 'E': m_qrLevel = params.isEmpty() ? '?' : "LMQH?"[std::min(std::max(params.at(0) - '0', 0), 4)]; break;
        case 'P': m_qrData = params.mid(1); break;
        case 'R': break;
        case 'Q': {
            const QString data = QLatin1Char('"') + QString::fromLatin1(m_qrData) + QLatin1Char('"');
            if (m_qrSize == 8 && m_qrLevel == 'L')
                put(QStringLiteral("QR ") + data + placement());
            else
                put(QStringLiteral("QR size=%1 level=%2 ").arg(m_qrSize).arg(QChar::fromLatin1(m_qrLevel)) + data +
                    placement());
            break;
        }
        default: return unknown(5 + length);
        }
        m_i += 5 + length;
    }

    void raster() {
        if (!has(8) || at(m_i + 2) != '0') return unknown(2);
        const int widthBytes = at(m_i + 4) + 256 * at(m_i + 5);
        const int height = at(m_i + 6) + 256 * at(m_i + 7);
        const qsizetype size = qsizetype(widthBytes) * height;
        if (!has(8 + size)) return unknown(8);
        const QByteArray bitmap = m_b.mid(m_i + 8, size);
        const QByteArray hash = QCryptographicHash::hash(bitmap, QCryptographicHash::Sha1).toHex().left(12);
        put(QStringLiteral("RASTER %1x%2 ").arg(widthBytes * 8).arg(height) + QString::fromLatin1(hash) +
            (at(m_i + 3) == 0 ? QString() : QStringLiteral(" mode=%1").arg(at(m_i + 3))) + placement());
        m_i += 8 + size;
    }

    QByteArray m_b;
    qsizetype m_i = 0;
    QStringList m_out;
    QString m_line;
    bool m_hasText = false;
    Style m_style;
    Style m_lineStyle;
    int m_qrSize = 3;
    char m_qrLevel = 'L';
    QByteArray m_qrData;
};

}   // namespace escpos_detail

/// The ticket's bytes as readable lines, each ended by a line feed (see the top of this file).
[[nodiscard]] inline QString decodeEscPos(const QByteArray &bytes) { return escpos_detail::Decoder(bytes).run(); }

/// How many of the paper's columns one decoded line takes: each character counts its style's width (a
/// double-width character two), a style changed in mid-line counting from there on. Nothing for a line
/// that prints no text (RESET, FEED, CUT, QR, RASTER).
[[nodiscard]] inline std::optional<int> printedColumns(const QString &decodedLine) {
    QString line = decodedLine;
    if (line.startsWith(QStringLiteral("UNTERMINATED "))) line = line.mid(13);
    if (!line.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype closing = line.indexOf(QStringLiteral("] "));
    if (closing < 0) return std::nullopt;
    const auto widthOf = [](const QString &tags, int current) {
        for (const QString &tag : tags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype x = tag.indexOf(QLatin1Char('x'));
            if (x > 0 && tag.left(x).toInt() > 0) return tag.left(x).toInt();
        }
        return current;
    };
    const auto isStyle = [](const QString &mark) {
        const QChar first = mark.isEmpty() ? QChar() : mark.front();
        return (first == u'L' || first == u'C' || first == u'R') && (mark.size() == 1 || mark.at(1) == u' ');
    };
    int width = widthOf(line.mid(1, closing - 1), 1);
    int columns = 0;
    const QString text = line.mid(closing + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'{') {
            const qsizetype end = text.indexOf(u'}', i);
            if (end > i) {
                const QString mark = text.mid(i + 1, end - i - 1);
                // A mid-line style sets the size of what follows, back to 1x1 when it names none.
                if (isStyle(mark)) width = widthOf(mark, 1);
                i = end;
                continue;
            }
        }
        columns += width;
    }
    return columns;
}

}   // namespace pdv::test
