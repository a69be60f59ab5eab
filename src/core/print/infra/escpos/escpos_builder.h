#pragma once

#include "core/print/domain/print_style.h"

#include <QByteArray>
#include <QString>

class QImage;

namespace pdv {

/// The ESC/POS bytes of every ticket operation. It keeps the style that the printer is in, so that a line
/// sends only the attributes that change; each operation returns its bytes and sends nothing.
class EscPosBuilder {
public:
    explicit EscPosBuilder(PaperWidth paper) : m_paper(paper) {}

    [[nodiscard]] PaperWidth paper() const { return m_paper; }
    /// The style the printer is in after the bytes built so far.
    [[nodiscard]] const PrintStyle &currentStyle() const { return m_current; }

    /// Printer reset and code page 850 (ESC @, ESC t 2); the style is the default again.
    [[nodiscard]] QByteArray reset();
    /// reset()'s bytes added to the end of `out`.
    void appendReset(QByteArray &out);
    /// One line at print position 0 in the style: the changed attributes, the text in code page 850, LF.
    [[nodiscard]] QByteArray text(const QString &text, const PrintStyle &style);
    /// text()'s bytes added to the end of `out`.
    void appendText(QByteArray &out, const QString &text, const PrintStyle &style);
    /// A line of text() written in pieces: this starts it (position 0 and the style), the caller adds the
    /// text in code page 850, then the LF. `room` is about the size of the text to come.
    void beginLine(QByteArray &out, const PrintStyle &style, qsizetype room);
    /// `count` line feeds.
    [[nodiscard]] QByteArray feed(int count) const;
    /// A full line of "-" in the default style.
    [[nodiscard]] QByteArray divider();
    /// divider()'s bytes added to the end of `out`.
    void appendDivider(QByteArray &out);
    /// Five line feeds, then a full cut.
    [[nodiscard]] QByteArray cut() const;
    /// A centred QR code of the data (module size 8, error correction L), the data in Latin-1 with "?" for
    /// what it lacks. Data over 65532 bytes doesn't fit the command: ValidationDomainError.
    [[nodiscard]] QByteArray qrCode(const QString &data);
    /// A centred raster image at its own size: transparency over white, a dot where the grey is darker
    /// than the middle. A size that two bytes can't hold fails with InternalError.
    [[nodiscard]] QByteArray rasterImage(const QImage &image);

private:
    /// Adds the commands that take the printer from the current style to `style`, then FS . always.
    void appendStyleCommands(QByteArray &out, const PrintStyle &style);

    PaperWidth m_paper;
    PrintStyle m_current{};
};

} // namespace pdv
