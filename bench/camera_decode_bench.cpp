// What one camera frame costs the scanner: a 1280×720 frame with an EAN-13 in view, through the scan
// region's crop, its luminance and the EAN decode, beside the decoder library doing the same crop,
// luminance and decode on the frame's bytes by itself. The scanner rests 400 ms between attempts, so this must stay far
// below that.
#include "infrastructure/services/media/barcode_reader.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

namespace {

const QImage &cameraFrame() {
    static const QImage frame = [] {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(10).encode(std::string("7891000100103"), 300, 120);
        QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x) code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(qRgb(200, 200, 200));
        QPainter painter(&image);
        painter.drawImage((1280 - code.width()) / 2, (720 - code.height()) / 2, code);
        return image;
    }();
    return frame;
}

void BM_CameraFrameDecode(benchmark::State &state) {
    const QImage &frame = cameraFrame();
    for (auto _ : state) {
        const std::optional<pdv::ScannedBarcode> read = pdv::readBarcodeFrame(frame);
        if (!read) state.SkipWithError("nada lido");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_CameraFrameDecode)->Unit(benchmark::kMillisecond);

// The decoder library on its own: the frame's bytes handed over as they are, its own crop and luminance.
void BM_Bare_CameraFrameDecode(benchmark::State &state) {
    const QImage &frame = cameraFrame();
    const QRect region = pdv::scanRegion(frame.size());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8);
    for (auto _ : state) {
        // QImage's RGB32 lies in memory as B, G, R, X on the little-endian machines the terminal runs on.
        const ZXing::ImageView view = ZXing::ImageView(frame.constBits(), frame.width(), frame.height(),
                                                       ZXing::ImageFormat::BGRX, int(frame.bytesPerLine()))
                                          .cropped(region.x(), region.y(), region.width(), region.height());
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) state.SkipWithError("nada lido");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Bare_CameraFrameDecode)->Unit(benchmark::kMillisecond);

} // namespace
