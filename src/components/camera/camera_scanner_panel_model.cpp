/*
 * Connects three parts: the camera device pushes pictures into m_frames, m_frames hands them to
 * the scanner while it wants one, and the scanner's reads and errors leave as signals. Setting a
 * video output queues the opening, which starts the scanner first and then creates the device.
 * Without a device the getters answer false, or 1.0 for the zoom, and the flash and zoom calls do
 * nothing.
 */
#include "components/camera/camera_scanner_panel_model.h"

#include "infrastructure/services/media/media_module_loader.h"

namespace pdv {

CameraScannerPanelModel::CameraScannerPanelModel(QObject *parent) : QObject(parent) {
    m_scanner = std::make_unique<CameraScanner>(
        m_frames, m_scheduler, [this](const QString &code, const QString &format) { Q_EMIT codeRead(code, format); },
        [this](const QString &message) { Q_EMIT cameraError(message); });
    // Qt Multimedia and the decoder are read on the thread pool while the panel is laid out.
    media::loadAhead();
}

CameraScannerPanelModel::~CameraScannerPanelModel() {
    // Stopping first empties the handlers in m_frames, so a frame or error arriving while the
    // device is released goes nowhere.
    m_scanner->stop();
    m_camera.reset();
}

void CameraScannerPanelModel::setVideoOutput(QObject *output) {
    if (output == m_videoOutput) return;
    m_videoOutput = output;
    Q_EMIT videoOutputChanged();
    if (m_camera) m_camera->setVideoOutput(output);
    // Opened after the owner's handlers are connected, so that a missing camera reaches them.
    if (output && !m_camera) QMetaObject::invokeMethod(this, &CameraScannerPanelModel::openCamera, Qt::QueuedConnection);
}

void CameraScannerPanelModel::openCamera() {
    // Two outputs set before the event loop runs queue two calls; the second finds the camera
    // already there. The output may also have been cleared or destroyed meanwhile.
    if (m_camera || !m_videoOutput) return;
    // Starting installs the handlers in m_frames; without them the error reports below would reach
    // nobody. A repeated start does nothing.
    m_scanner->start();
    MediaModule *media = media::module();
    if (!media) {
        m_frames.reportError(QStringLiteral("Não foi possível abrir a câmera"));
        return;
    }
    m_camera = media->createCamera({
        .shown = [this] { setReady(true); },
        .wanted = [this] { return m_frames.wants(); },
        .frame = [this](const QImage &frame) { m_frames.deliver(frame); },
        .error = [this](const QString &message) { m_frames.reportError(message); },
        .changed = [this] { Q_EMIT cameraChanged(); },
        .flashChanged = [this] { Q_EMIT flashOnChanged(); },
    });
    m_camera->setVideoOutput(m_videoOutput);
    if (!m_camera->open()) {
        // With m_camera null again, setting a different output later makes a new attempt.
        m_camera.reset();
        m_frames.reportError(QStringLiteral("Nenhuma câmera encontrada"));
        return;
    }
    Q_EMIT cameraChanged();
}

void CameraScannerPanelModel::setReady(bool ready) {
    if (ready == m_ready) return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

bool CameraScannerPanelModel::flashSupported() const { return m_camera && m_camera->flashSupported(); }

bool CameraScannerPanelModel::flashOn() const { return m_camera && m_camera->flashOn(); }

bool CameraScannerPanelModel::zoomSupported() const { return m_camera && m_camera->zoomSupported(); }

qreal CameraScannerPanelModel::maximumZoom() const { return m_camera ? m_camera->maximumZoom() : 1.0; }

void CameraScannerPanelModel::toggleFlash() {
    if (m_camera) m_camera->toggleFlash();
}

void CameraScannerPanelModel::setZoom(qreal factor) {
    if (m_camera) m_camera->setZoom(factor);
}

} // namespace pdv
