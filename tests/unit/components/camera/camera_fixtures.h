#pragma once

// The scanner without a camera: barcodes drawn with the decoder library's own writer, placed on a
// camera-sized frame, and a frame source the test pushes them through.

#include "components/camera/frame_source.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace pdv::test {

/// The code drawn black on white at width × height pixels.
inline QImage drawBarcode(ZXing::BarcodeFormat format, const QString &text, int width, int height) {
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(format).setMargin(10).encode(text.toStdString(), width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y) {
        for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

/// A light grey frame with the code centred on `centre` (the frame's centre by default).
inline QImage frameWith(const QImage &code, QSize frame = QSize(1280, 720), QPoint centre = QPoint(-1, -1)) {
    QImage image(frame, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    if (centre.x() < 0) centre = QPoint(frame.width() / 2, frame.height() / 2);
    QPainter painter(&image);
    painter.drawImage(centre.x() - code.width() / 2, centre.y() - code.height() / 2, code);
    return image;
}

/// Frames pushed by the test; it tells whether the scanner wants one, as the camera asks.
class PushedFrames final : public FrameSource {
public:
    void start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) override {
        m_onFrame = std::move(onFrame);
        m_onError = std::move(onError);
        m_wanted = std::move(wanted);
    }
    void stop() override {
        m_onFrame = {};
        m_onError = {};
        m_wanted = {};
    }
    /// Pushes one frame regardless of demand, as a fast camera would: the scanner must drop it itself.
    void push(const QImage &frame) {
        if (m_onFrame) m_onFrame(frame);
    }
    void fail(const QString &message) {
        if (m_onError) m_onError(message);
    }
    [[nodiscard]] bool wanted() const { return m_wanted && m_wanted(); }

private:
    FrameHandler m_onFrame;
    ErrorHandler m_onError;
    Demand m_wanted;
};

} // namespace pdv::test
