#pragma once

#include "infrastructure/services/audio/audio_player.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

struct ScannedBarcode {
    QString text;
    /// "EAN13", "EAN8", or "Unknown" for a format the list lacks.
    QString format;
};

/// The system's default camera, shown in a QML video output, as the scanner panel drives it.
class CameraDevice {
public:
    struct Handlers {
        /// A frame reached the video output.
        std::function<void()> shown;
        /// Asked before a frame is made into a picture: the conversion costs more than the scanner's read.
        std::function<bool()> wanted;
        std::function<void(const QImage &frame)> frame;
        std::function<void(const QString &message)> error;
        /// Opened, started or stopped: what it supports may have changed.
        std::function<void()> changed;
        std::function<void()> flashChanged;
    };

    virtual ~CameraDevice() = default;
    /// The panel's VideoOutput item.
    virtual void setVideoOutput(QObject *output) = 0;
    /// Opens and starts the default video input; false when the system has none.
    virtual bool open() = 0;
    [[nodiscard]] virtual bool flashSupported() const = 0;
    [[nodiscard]] virtual bool flashOn() const = 0;
    virtual void toggleFlash() = 0;
    [[nodiscard]] virtual bool zoomSupported() const = 0;
    [[nodiscard]] virtual qreal maximumZoom() const = 0;
    /// Clamped to what the device offers.
    virtual void setZoom(qreal factor) = 0;
};

/// What the terminal takes from Qt Multimedia and the barcode decoder, in a module of its own
/// (media_module_loader.h): no screen of the login page plays a sound or opens the camera, and loaded with
/// the program they and the sound server's client kept 2 MiB of it in memory. Header-only interfaces: the
/// module uses nothing of the program's own code.
class MediaModule {
public:
    virtual ~MediaModule() = default;
    [[nodiscard]] virtual std::unique_ptr<AudioPlayer> createAudioPlayer() = 0;
    /// Safe on any thread.
    [[nodiscard]] virtual std::optional<ScannedBarcode> readBarcode(const QImage &frame) const = 0;
    [[nodiscard]] virtual std::unique_ptr<CameraDevice> createCamera(CameraDevice::Handlers handlers) = 0;
};

} // namespace pdv

#define PDV_MEDIA_MODULE_IID "br.pdv.MediaModule/1"
Q_DECLARE_INTERFACE(pdv::MediaModule, PDV_MEDIA_MODULE_IID)
