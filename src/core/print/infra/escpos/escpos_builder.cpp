#include "core/print/infra/escpos/escpos_builder.h"

#include "core/print/infra/escpos/escpos_text.h"
#include "shared/errors/errors.h"

#include <QImage>

#include <algorithm>

namespace pdv {

namespace {

constexpr char kEscByte = 0x1B;
constexpr char kGsByte = 0x1D;
constexpr char kFsByte = 0x1C;
constexpr char kLfByte = 0x0A;

/// Two little-endian bytes; what they can't hold fails rather than wrapping into a wrong size.
void appendTwoBytes(QByteArray &out, qint64 value) {
    if (value > 8388608) {
        throw InternalError(QStringLiteral("Number is too large. Can only output up to 8388608 in 2 bytes"));
    }
    if (value > 0xFFFF)
        throw InternalError(QStringLiteral("Number is too large. Can only output up to 65535 in 2 bytes"));
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

char alignDigit(PrintAlign align) {
    switch (align) {
    case PrintAlign::center: return '1';
    case PrintAlign::right: return '2';
    case PrintAlign::left: break;
    }
    return '0';
}

/// One GS ( k function block of the QR code: length, cn 49 (QR), the function and its parameters.
void appendQrFunction(QByteArray &out, char function, const QByteArray &parameters) {
    out.append(kGsByte).append('(').append('k');
    appendTwoBytes(out, parameters.size() + 2);
    out.append('1').append(function).append(parameters);
}

/// A QR code's data as Latin-1 bytes, one "?" per character outside it.
QByteArray qrDataBytes(const QString &data) {
    QByteArray out;
    for (const char32_t cp : data.toUcs4())
        out.append(cp <= 0xFF ? char(cp) : '?');
    return out;
}

/// The grey of a pixel laid over white paper: a transparent pixel is paper, whatever colour it carries.
int greyOverWhite(QRgb pixel) {
    const int alpha = qAlpha(pixel);
    const auto overWhite = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
    return (299 * overWhite(qRed(pixel)) + 587 * overWhite(qGreen(pixel)) + 114 * overWhite(qBlue(pixel)) + 500) / 1000;
}

}   // namespace

namespace {

constexpr char kResetBytes[] = {kEscByte, '@', kEscByte, 't', char(2)};

}   // namespace

QByteArray EscPosBuilder::reset() {
    m_current = PrintStyle{};
    // Shared, not rebuilt: every text and row of a ticket starts with it.
    static const QByteArray kReset(kResetBytes, sizeof kResetBytes);
    return kReset;
}

void EscPosBuilder::appendReset(QByteArray &out) {
    m_current = PrintStyle{};
    out.append(kResetBytes, sizeof kResetBytes);
}

void EscPosBuilder::appendStyleCommands(QByteArray &out, const PrintStyle &style) {
    if (style.align != m_current.align) out.append(kEscByte).append('a').append(alignDigit(style.align));
    if (style.bold != m_current.bold) out.append(kEscByte).append('E').append(char(style.bold ? 1 : 0));
    if (style.reverse != m_current.reverse) out.append(kGsByte).append('B').append(char(style.reverse ? 1 : 0));
    if (style.height != m_current.height || style.width != m_current.width) {
        out.append(kGsByte).append('!').append(char((style.height - 1) + 16 * (style.width - 1)));
    }
    m_current = style;
    // Leave the double-byte character mode, whatever state the printer was left in.
    out.append(kFsByte).append('.');
}

QByteArray EscPosBuilder::text(const QString &text, const PrintStyle &style) {
    QByteArray out;
    appendText(out, text, style);
    return out;
}

void EscPosBuilder::appendText(QByteArray &out, const QString &text, const PrintStyle &style) {
    beginLine(out, style, text.size());
    appendCp850(out, text);
    out.append(kLfByte);
}

void EscPosBuilder::beginLine(QByteArray &out, const PrintStyle &style, qsizetype room) {
    // Room for the whole line at once: position, at most four style commands and FS ., the text, LF.
    const qsizetype needed = out.size() + 4 + 14 + room + 1;
    if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
    out.append(kEscByte).append('$').append(char(0)).append(char(0));
    appendStyleCommands(out, style);
}

QByteArray EscPosBuilder::feed(int count) const { return QByteArray(std::max(count, 0), kLfByte); }

QByteArray EscPosBuilder::divider() {
    QByteArray out;
    appendDivider(out);
    return out;
}

void EscPosBuilder::appendDivider(QByteArray &out) {
    const qsizetype width = charactersPerLine(m_paper);
    beginLine(out, PrintStyle{}, width);
    out.append(width, '-');
    out.append(kLfByte);
}

QByteArray EscPosBuilder::cut() const { return feed(5).append(kGsByte).append('V').append('0'); }

QByteArray EscPosBuilder::qrCode(const QString &data) {
    const QByteArray bytes = qrDataBytes(data);
    if (bytes.size() > 0xFFFF - 3)
        throw ValidationDomainError(QStringLiteral("Dados do QR Code longos demais para a impressora"));
    QByteArray out;
    appendStyleCommands(out, PrintStyle{.align = PrintAlign::center});
    appendQrFunction(out, 'C', QByteArray(1, char(8)));   // module size 8
    appendQrFunction(out, 'E', QByteArray("0"));   // error correction L
    appendQrFunction(out, 'P', QByteArray("0") + bytes);   // store the data
    appendQrFunction(out, 'R', QByteArray("0"));   // transmit the symbol size
    appendQrFunction(out, 'Q', QByteArray("0"));   // print the symbol
    return out;
}

QByteArray EscPosBuilder::rasterImage(const QImage &image) {
    if (image.isNull()) return {};
    const qint64 widthBytes = (qint64(image.width()) + 7) / 8;
    QByteArray header;
    header.append(kGsByte).append('v').append('0').append(char(0));
    appendTwoBytes(header, widthBytes);
    appendTwoBytes(header, image.height());

    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray bitmap(widthBytes * image.height(), char(0));
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        char *out = bitmap.data() + y * widthBytes;
        for (int x = 0; x < argb.width(); ++x) {
            // Printed where the inverted grey is above 127; the padding to a whole byte stays white.
            if (255 - greyOverWhite(row[x]) > 127) out[x / 8] = char(out[x / 8] | (0x80 >> (x % 8)));
        }
    }
    QByteArray out;
    appendStyleCommands(out, PrintStyle{.align = PrintAlign::center});
    return out.append(header).append(bitmap);
}

}   // namespace pdv
