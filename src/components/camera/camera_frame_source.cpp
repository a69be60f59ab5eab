/*
 * Forwards frames and errors to the handlers given by the latest start; before it and after stop
 * the handlers are empty, so both are dropped.
 */
#include "components/camera/camera_frame_source.h"

namespace pdv {

void CameraFrameSource::deliver(const QImage &frame) {
    if (m_onFrame) m_onFrame(frame);
}

void CameraFrameSource::reportError(const QString &message) {
    if (m_onError) m_onError(message);
}

void CameraFrameSource::start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) {
    m_onFrame = std::move(onFrame);
    m_onError = std::move(onError);
    m_wanted = std::move(wanted);
}

void CameraFrameSource::stop() {
    m_onFrame = {};
    m_onError = {};
    m_wanted = {};
}

} // namespace pdv
