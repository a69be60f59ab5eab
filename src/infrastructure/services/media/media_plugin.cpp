// The media module's entry: what the terminal loads at its first sound or camera (media_module_loader.h).
#include "infrastructure/services/media/barcode_reader.h"
#include "infrastructure/services/media/media_module.h"
#include "infrastructure/services/media/qt_camera_device.h"
#include "infrastructure/services/media/sound_effect_audio_player.h"

#include <QObject>

namespace pdv {

// Entry object of the plugin: Q_INTERFACES lets qobject_cast turn the QObject that Qt creates from
// the library into a MediaModule. It keeps no state of its own, so each player or camera it makes
// is a new object that the caller owns.
class MediaPlugin final : public QObject, public MediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PDV_MEDIA_MODULE_IID)
    Q_INTERFACES(pdv::MediaModule)
public:
    std::unique_ptr<AudioPlayer> createAudioPlayer() override { return std::make_unique<SoundEffectAudioPlayer>(); }
    std::optional<ScannedBarcode> readBarcode(const QImage &frame) const override { return readBarcodeFrame(frame); }
    std::unique_ptr<CameraDevice> createCamera(CameraDevice::Handlers handlers) override {
        return std::make_unique<QtCameraDevice>(std::move(handlers));
    }
};

} // namespace pdv

#include "media_plugin.moc"
