#pragma once

#include "infrastructure/services/media/media_module.h"

#include <QImage>

#include <optional>

namespace pdv {

/// Reads the scan region of one frame through the media module, loaded at its first use; nothing where
/// the module is missing. Safe on any thread.
[[nodiscard]] std::optional<ScannedBarcode> decodeBarcodeFrame(const QImage &frame);

} // namespace pdv
