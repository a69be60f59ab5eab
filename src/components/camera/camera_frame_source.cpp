#include "components/camera/camera_frame_source.h"

#include <QVideoFrame>

namespace pdv {

void CameraFrameSource::setSink(QVideoSink *sink) {
    QObject::disconnect(m_connection);
    m_sink = sink;
    if (m_sink && m_onFrame) {
        m_connection = connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraFrameSource::onVideoFrame);
    }
}

void CameraFrameSource::reportError(const QString &message) {
    if (m_onError) m_onError(message);
}

void CameraFrameSource::start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) {
    m_onFrame = std::move(onFrame);
    m_onError = std::move(onError);
    m_wanted = std::move(wanted);
    setSink(m_sink);
}

void CameraFrameSource::stop() {
    QObject::disconnect(m_connection);
    m_onFrame = {};
    m_onError = {};
    m_wanted = {};
}

void CameraFrameSource::onVideoFrame(const QVideoFrame &frame) {
    if (!m_onFrame || !frame.isValid()) return;
    // Converting a frame costs more than reading the region: only the frames the scanner takes are.
    if (m_wanted && !m_wanted()) return;
    const QImage image = frame.toImage();
    if (!image.isNull()) m_onFrame(image);
}

} // namespace pdv
