#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace pdv {

/// Where the scanner's pictures come from: the camera in the app, drawn pictures in tests.
class FrameSource {
public:
    using FrameHandler = std::function<void(const QImage &frame)>;
    using ErrorHandler = std::function<void(const QString &message)>;
    /// Asked before a frame is made into a picture: a camera skips the conversion while nobody wants one.
    using Demand = std::function<bool()>;

    virtual ~FrameSource() = default;
    /// Starts delivering frames on the UI thread; a camera that cannot start reports through onError.
    virtual void start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) = 0;
    /// Stops delivering; no handler runs after it returns.
    virtual void stop() = 0;
};

} // namespace pdv
