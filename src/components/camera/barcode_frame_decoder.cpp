/*
 * Passes one frame to the media module's barcode reader, and gives no barcode when there is no
 * module.
 */
#include "components/camera/barcode_frame_decoder.h"

#include "infrastructure/services/media/media_module_loader.h"

namespace pdv {

std::optional<ScannedBarcode> decodeBarcodeFrame(const QImage &frame) {
    const MediaModule *media = media::module();
    if (!media) return std::nullopt;
    return media->readBarcode(frame);
}

} // namespace pdv
