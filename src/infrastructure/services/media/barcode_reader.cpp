/*
 * Turns one camera frame into an EAN-13 or EAN-8 reading by taking the centred square, reducing it
 * to one luminance byte per pixel and handing that buffer to ZXing, with no state kept between
 * calls.
 */
#include "infrastructure/services/media/barcode_reader.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pdv {

QRect scanRegion(const QSize &frame) {
    // Integer halving: a 1280x720 frame gives a side of 360 at (460, 180).
    const int side = std::min(frame.width(), frame.height()) / 2;
    return QRect((frame.width() - side) / 2, (frame.height() - side) / 2, side, side);
}

QString barcodeFormatName(int format) {
    switch (format) {
    case int(ZXing::BarcodeFormat::EAN13): return QStringLiteral("EAN13");
    case int(ZXing::BarcodeFormat::EAN8): return QStringLiteral("EAN8");
    default: return QStringLiteral("Unknown");
    }
}

std::optional<ScannedBarcode> readBarcodeFrame(const QImage &frame) {
    const QRect region = scanRegion(frame.size());
    // A null image, or one whose shorter side is under 2 pixels, gives side 0 and stops here,
    // before any scan line is touched.
    if (region.isEmpty()) return std::nullopt;
    // Camera pictures come as 32-bit RGB: read in place. Anything else is converted once.
    QImage rgb = frame;
    const QImage::Format format = frame.format();
    // These three formats store each pixel as a QRgb, which the cast in the loop relies on.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        rgb = frame.convertToFormat(QImage::Format_RGB32);
    }
    // Crop and luminance in one pass over the region alone; the rest of the frame is never read.
    const int side = region.width();
    std::vector<uint8_t> luminance(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        // constScanLine avoids detaching the pixels shared with the frame; the x offset comes
        // after the cast, so it counts pixels, not bytes.
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(region.y() + y)) + region.x();
        uint8_t *out = luminance.data() + std::size_t(y) * std::size_t(side);
        for (int x = 0; x < side; ++x) out[x] = ZXing::RGBToLum(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    // The view only points into the buffer, which must outlive the decode; with no stride given,
    // rows must be packed without padding.
    const ZXing::ImageView view(luminance.data(), side, side, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormats(ZXing::BarcodeFormat(kScannerFormatMask)));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    const QString text = QString::fromStdString(result.text());
    if (text.isEmpty()) return std::nullopt;
    return ScannedBarcode{text, barcodeFormatName(int(result.format()))};
}

} // namespace pdv
