#pragma once

#include "components/camera/barcode_frame_decoder.h"
#include "components/camera/frame_source.h"
#include "shared/async/scheduler.h"

#include <QFutureWatcher>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace pdv {

/// Paces the decoding of a frame source: one frame at a time, off the UI thread, frames that arrive
/// meanwhile dropped; 400 ms of rest after each attempt and 400 ms more after a read, so one label held
/// in view is not read many times a second.
class CameraScanner final : public QObject {
    Q_OBJECT
public:
    using Decode = std::function<std::optional<ScannedBarcode>(const QImage &)>;
    using OnCode = std::function<void(const QString &text, const QString &format)>;
    using OnError = std::function<void(const QString &message)>;

    static constexpr std::chrono::milliseconds kRestAfterAttempt{400};
    static constexpr std::chrono::milliseconds kRestAfterRead{400};

    CameraScanner(FrameSource &source, Scheduler &scheduler, OnCode onCode, OnError onError,
                  Decode decode = &decodeBarcodeFrame, QObject *parent = nullptr);
    ~CameraScanner() override;
    CameraScanner(const CameraScanner &) = delete;
    CameraScanner &operator=(const CameraScanner &) = delete;

    void start();
    void stop();
    /// True from a taken frame until the rest after its attempt is over.
    [[nodiscard]] bool busy() const { return m_busy; }

private:
    void offer(const QImage &frame);
    void attemptFinished();

    FrameSource &m_source;
    Scheduler &m_scheduler;
    OnCode m_onCode;
    OnError m_onError;
    Decode m_decode;
    QFutureWatcher<std::optional<ScannedBarcode>> m_watcher;
    std::optional<Scheduler::TimerId> m_rest;
    bool m_busy = false;
    bool m_running = false;
};

} // namespace pdv
