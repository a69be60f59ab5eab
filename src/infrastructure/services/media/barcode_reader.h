#pragma once

#include "infrastructure/services/media/media_module.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace pdv {

/// The decoder's format mask: EAN-13 (512) and EAN-8 (256) only, so a QR code or a Code 128 label in
/// view is never taken for a product.
inline constexpr int kScannerFormatMask = 768;

/// The centred square, half the shorter side, where the operator holds the code; reading only it keeps
/// each attempt short.
[[nodiscard]] QRect scanRegion(const QSize &frame);

/// The name of a decoder format number as the owner receives it.
[[nodiscard]] QString barcodeFormatName(int format);

/// Reads the scan region of one frame through the decoder library, in the media module: a code only when
/// the decode is valid and its text is not empty.
[[nodiscard]] std::optional<ScannedBarcode> readBarcodeFrame(const QImage &frame);

} // namespace pdv
