#pragma once

#include "components/camera/camera_frame_source.h"
#include "components/camera/camera_scanner.h"
#include "infrastructure/services/media/media_module.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

#include <memory>

namespace pdv {

/// The camera behind the scanner panel: the system's default video input, from the media module (read
/// ahead while the panel is built), opened when the panel hands over its video output and released with
/// the panel. Codes read are reported through codeRead, a
/// camera that cannot start through cameraError.
class CameraScannerPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool flashSupported READ flashSupported NOTIFY cameraChanged)
    Q_PROPERTY(bool flashOn READ flashOn NOTIFY flashOnChanged)
    Q_PROPERTY(bool zoomSupported READ zoomSupported NOTIFY cameraChanged)
    Q_PROPERTY(qreal maximumZoom READ maximumZoom NOTIFY cameraChanged)
public:
    explicit CameraScannerPanelModel(QObject *parent = nullptr);
    ~CameraScannerPanelModel() override;
    CameraScannerPanelModel(const CameraScannerPanelModel &) = delete;
    CameraScannerPanelModel &operator=(const CameraScannerPanelModel &) = delete;

    [[nodiscard]] QObject *videoOutput() const { return m_videoOutput; }
    void setVideoOutput(QObject *output);
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] bool flashSupported() const;
    [[nodiscard]] bool flashOn() const;
    [[nodiscard]] bool zoomSupported() const;
    [[nodiscard]] qreal maximumZoom() const;

    Q_INVOKABLE void toggleFlash();
    /// Clamped to what the device offers; nothing on a device without zoom.
    Q_INVOKABLE void setZoom(qreal factor);

signals:
    void videoOutputChanged();
    void readyChanged();
    void cameraChanged();
    void flashOnChanged();
    void codeRead(const QString &code, const QString &format);
    void cameraError(const QString &message);

private:
    void openCamera();
    void setReady(bool ready);

    QPointer<QObject> m_videoOutput;
    QtScheduler m_scheduler;
    CameraFrameSource m_frames;
    std::unique_ptr<CameraScanner> m_scanner;
    std::unique_ptr<CameraDevice> m_camera;
    bool m_ready = false;
};

} // namespace pdv
