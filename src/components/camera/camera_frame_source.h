#pragma once

#include "components/camera/frame_source.h"

namespace pdv {

/// The camera's frames as the scanner takes them: handed over only while it runs and asks for one.
class CameraFrameSource final : public FrameSource {
public:
    ~CameraFrameSource() override { stop(); }

    /// Whether a frame would be taken now: asked before the camera makes a frame into a picture.
    [[nodiscard]] bool wants() const { return m_onFrame && (!m_wanted || m_wanted()); }
    void deliver(const QImage &frame);
    /// A camera failure, passed to the scanner's owner.
    void reportError(const QString &message);

    void start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) override;
    void stop() override;

private:
    FrameHandler m_onFrame;
    ErrorHandler m_onError;
    Demand m_wanted;
};

} // namespace pdv
