#pragma once

#include "infrastructure/services/media/media_module.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QObject>

#include <memory>

class QVideoFrame;

namespace pdv {

/// The default video input through Qt Multimedia, its frames shown in the panel's video output and handed
/// over as pictures only when wanted.
class QtCameraDevice final : public CameraDevice {
public:
    explicit QtCameraDevice(Handlers handlers) : m_handlers(std::move(handlers)) {}
    ~QtCameraDevice() override;
    QtCameraDevice(const QtCameraDevice &) = delete;
    QtCameraDevice &operator=(const QtCameraDevice &) = delete;

    void setVideoOutput(QObject *output) override;
    bool open() override;
    [[nodiscard]] bool flashSupported() const override;
    [[nodiscard]] bool flashOn() const override;
    void toggleFlash() override;
    [[nodiscard]] bool zoomSupported() const override;
    [[nodiscard]] qreal maximumZoom() const override;
    void setZoom(qreal factor) override;

private:
    void onVideoFrame(const QVideoFrame &frame);

    Handlers m_handlers;
    // The connections' context: none outlives the device.
    QObject m_context;
    QMetaObject::Connection m_frames;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
};

} // namespace pdv
