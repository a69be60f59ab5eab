/*
 * Drives the default camera through a QMediaCaptureSession and passes what happens to the owner's
 * handlers. open() picks a format, connects the camera's signals and starts it; setVideoOutput()
 * separately hooks the frames of the output's sink. Each valid frame goes through onVideoFrame(),
 * which converts it to a picture only on demand. Flash and zoom calls do nothing until a camera
 * exists.
 */
#include "infrastructure/services/media/qt_camera_device.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>
#include <limits>

namespace pdv {

namespace {

// A frame of about 720p: enough detail for an EAN at arm's length, small enough to decode quickly.
QCameraFormat highFormat(const QCameraDevice &device) {
    // The target is 921,600 pixels and only the area counts: 640x480 is 614,400 away and 1920x1080
    // is 1,152,000 away, so the smaller one wins. On a tie the first listed format stays; an empty
    // list gives a null format, which open() doesn't apply.
    constexpr qint64 target = 1280LL * 720LL;
    QCameraFormat best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QCameraFormat &format : device.videoFormats()) {
        const qint64 area = qint64(format.resolution().width()) * format.resolution().height();
        const qint64 distance = std::llabs(area - target);
        if (distance < bestDistance) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QtCameraDevice::~QtCameraDevice() {
    // Stopping reports a change: nobody is left to hear it.
    QObject::disconnect(m_frames);
    if (m_camera) QObject::disconnect(m_camera.get(), nullptr, &m_context, nullptr);
    m_session.setVideoOutput(nullptr);
    if (m_camera) m_camera->stop();
}

void QtCameraDevice::setVideoOutput(QObject *output) {
    // The old sink's connection goes first, or its frames would still arrive beside the new one's.
    QObject::disconnect(m_frames);
    m_session.setVideoOutput(output);
    if (QVideoSink *sink = m_session.videoSink()) {
        m_frames = QObject::connect(sink, &QVideoSink::videoFrameChanged, &m_context,
                                    [this](const QVideoFrame &frame) { onVideoFrame(frame); });
    }
}

void QtCameraDevice::onVideoFrame(const QVideoFrame &frame) {
    if (!frame.isValid()) return;
    m_handlers.shown();
    // Converting a frame costs more than reading the region: only the frames the scanner takes are.
    if (!m_handlers.wanted()) return;
    const QImage image = frame.toImage();
    if (!image.isNull()) m_handlers.frame(image);
}

bool QtCameraDevice::open() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return false;
    m_camera = std::make_unique<QCamera>(device);
    const QCameraFormat format = highFormat(device);
    if (!format.isNull()) m_camera->setCameraFormat(format);
    // Connected before start(), so an error or change raised while starting is heard. True from
    // open() means only that a device was found; later failures arrive through the error handler.
    QObject::connect(m_camera.get(), &QCamera::errorOccurred, &m_context,
                     [this](QCamera::Error error, const QString &text) {
                         if (error == QCamera::NoError) return;
                         m_handlers.error(text.isEmpty() ? QStringLiteral("Não foi possível abrir a câmera") : text);
                     });
    QObject::connect(m_camera.get(), &QCamera::activeChanged, &m_context, [this] { m_handlers.changed(); });
    QObject::connect(m_camera.get(), &QCamera::flashModeChanged, &m_context, [this] { m_handlers.flashChanged(); });
    m_session.setCamera(m_camera.get());
    m_camera->start();
    return true;
}

bool QtCameraDevice::flashSupported() const {
    return m_camera && m_camera->isActive() && m_camera->isFlashModeSupported(QCamera::FlashOn);
}

bool QtCameraDevice::flashOn() const { return m_camera && m_camera->flashMode() == QCamera::FlashOn; }

void QtCameraDevice::toggleFlash() {
    if (!flashSupported()) return;
    m_camera->setFlashMode(flashOn() ? QCamera::FlashOff : QCamera::FlashOn);
}

bool QtCameraDevice::zoomSupported() const { return m_camera && m_camera->maximumZoomFactor() > 1.0F; }

qreal QtCameraDevice::maximumZoom() const { return m_camera ? qreal(m_camera->maximumZoomFactor()) : 1.0; }

void QtCameraDevice::setZoom(qreal factor) {
    if (!zoomSupported()) return;
    // With a range of 1 to 4, a factor of 8 becomes 4.
    const float clamped = qBound(m_camera->minimumZoomFactor(), float(factor), m_camera->maximumZoomFactor());
    m_camera->setZoomFactor(clamped);
}

} // namespace pdv
