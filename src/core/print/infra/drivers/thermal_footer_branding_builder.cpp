/*
 * Draws the receipt's branding sentence as a black-on-white picture and encodes it as PNG. The
 * paper width picks the canvas width and font size, a QTextDocument lays the text out, and the
 * height follows from that layout. The font is looked up each time it is needed and loaded if
 * absent. The work is done synchronously inside a coroutine, so failures reach the caller when it
 * awaits the task.
 */
#include "core/print/infra/drivers/thermal_footer_branding_builder.h"

#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace pdv {

namespace {

const QString kBrandFamily = QStringLiteral("Exo 2");

/// The app loads its fonts before any screen; a process that prints before (or without) that loads the
/// bundled bold face itself, from the resources when they are linked in.
QFont brandFont(int pixelSize) {
    // A failed load is only logged: Qt then substitutes another family, so the footer still
    // prints.
    if (!QFontDatabase::families().contains(kBrandFamily)) {
        if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Exo2-700.ttf")) < 0) {
            LogService::w(QStringLiteral("(PRINT): fonte Exo 2 indisponível, rodapé na fonte padrão"));
        }
    }
    QFont font(kBrandFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

QImage renderBrandingLine(PaperWidth paper) {
    const int baseSize = paper == PaperWidth::mm80 ? 26 : 20;
    const int width = paper == PaperWidth::mm80 ? 576 : 384;

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);

    QTextCharFormat text;
    text.setFont(brandFont(baseSize));
    text.setForeground(Qt::black);
    QTextCharFormat heart = text;
    // The heart is drawn smaller than the words: 26 px gives 21.32, rounded to 21, and 20 px gives
    // 16.
    heart.setFont(brandFont(int(std::lround(baseSize * 0.82))));

    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Feito com carinho "), text);
    cursor.insertText(QString(QChar(0x2665)), heart);
    cursor.insertText(QStringLiteral(" por Tovra POS"), text);

    // Measured after the text is inserted, since wrapping decides the height.
    const int height = int(std::ceil(document.size().height() + 8));
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the paper must be painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    document.drawContents(&painter);
    painter.end();
    return image;
}

}   // namespace

QCoro::Task<QByteArray> buildBrandedLine1Png(PaperWidth paper) {
    const QImage image = renderBrandingLine(paper);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (png.isEmpty()) throw StateError(QStringLiteral("Falha ao gerar PNG do rodapé."));
    co_return png;
}

} // namespace pdv
