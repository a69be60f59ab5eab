#include "components/camera/camera_scanner_panel_model.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaDevices>
#include <QVideoSink>

#include <cstdlib>
#include <limits>

namespace pdv {

namespace {

// A frame of about 720p: enough detail for an EAN at arm's length, small enough to decode quickly.
QCameraFormat highFormat(const QCameraDevice &device) {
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

CameraScannerPanelModel::CameraScannerPanelModel(QObject *parent) : QObject(parent) {
    m_scanner = std::make_unique<CameraScanner>(
        m_frames, m_scheduler, [this](const QString &code, const QString &format) { Q_EMIT codeRead(code, format); },
        [this](const QString &message) { Q_EMIT cameraError(message); });
}

CameraScannerPanelModel::~CameraScannerPanelModel() {
    m_scanner->stop();
    m_session.setVideoOutput(nullptr);
    if (m_camera) m_camera->stop();
}

void CameraScannerPanelModel::setVideoOutput(QObject *output) {
    if (output == m_videoOutput) return;
    m_videoOutput = output;
    Q_EMIT videoOutputChanged();
    m_session.setVideoOutput(output);
    QVideoSink *sink = m_session.videoSink();
    m_frames.setSink(sink);
    if (sink) {
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (frame.isValid()) setReady(true);
        });
    }
    // Opened after the owner's handlers are connected, so that a missing camera reaches them.
    if (output && !m_camera) QMetaObject::invokeMethod(this, &CameraScannerPanelModel::openCamera, Qt::QueuedConnection);
}

void CameraScannerPanelModel::openCamera() {
    if (m_camera || !m_videoOutput) return;
    m_scanner->start();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        m_frames.reportError(QStringLiteral("Nenhuma câmera encontrada"));
        return;
    }
    m_camera = std::make_unique<QCamera>(device);
    const QCameraFormat format = highFormat(device);
    if (!format.isNull()) m_camera->setCameraFormat(format);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
        if (error == QCamera::NoError) return;
        m_frames.reportError(text.isEmpty() ? QStringLiteral("Não foi possível abrir a câmera") : text);
    });
    connect(m_camera.get(), &QCamera::activeChanged, this, [this] { Q_EMIT cameraChanged(); });
    connect(m_camera.get(), &QCamera::flashModeChanged, this, &CameraScannerPanelModel::flashOnChanged);
    m_session.setCamera(m_camera.get());
    m_camera->start();
    Q_EMIT cameraChanged();
}

void CameraScannerPanelModel::setReady(bool ready) {
    if (ready == m_ready) return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

bool CameraScannerPanelModel::flashSupported() const {
    return m_camera && m_camera->isActive() && m_camera->isFlashModeSupported(QCamera::FlashOn);
}

bool CameraScannerPanelModel::flashOn() const { return m_camera && m_camera->flashMode() == QCamera::FlashOn; }

bool CameraScannerPanelModel::zoomSupported() const { return m_camera && m_camera->maximumZoomFactor() > 1.0F; }

qreal CameraScannerPanelModel::maximumZoom() const { return m_camera ? qreal(m_camera->maximumZoomFactor()) : 1.0; }

void CameraScannerPanelModel::toggleFlash() {
    if (!flashSupported()) return;
    m_camera->setFlashMode(flashOn() ? QCamera::FlashOff : QCamera::FlashOn);
}

void CameraScannerPanelModel::setZoom(qreal factor) {
    if (!zoomSupported()) return;
    const float clamped = qBound(m_camera->minimumZoomFactor(), float(factor), m_camera->maximumZoomFactor());
    m_camera->setZoomFactor(clamped);
}

} // namespace pdv
