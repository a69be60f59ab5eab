#pragma once

#include "components/camera/frame_source.h"

#include <QObject>
#include <QPointer>
#include <QVideoSink>

namespace pdv {

/// The frames a capture session shows in its video output, as pictures, converted only when the
/// scanner wants one.
class CameraFrameSource final : public QObject, public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(QObject *parent = nullptr) : QObject(parent) {}
    ~CameraFrameSource() override { stop(); }

    /// The video output's sink; frames flow once both this and start() are given.
    void setSink(QVideoSink *sink);
    /// A camera failure, passed to the scanner's owner.
    void reportError(const QString &message);

    void start(FrameHandler onFrame, ErrorHandler onError, Demand wanted) override;
    void stop() override;

private:
    void onVideoFrame(const QVideoFrame &frame);

    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_connection;
    FrameHandler m_onFrame;
    ErrorHandler m_onError;
    Demand m_wanted;
};

} // namespace pdv
