#include "components/camera/camera_scanner.h"

#include <QtConcurrent/QtConcurrentRun>

namespace pdv {

CameraScanner::CameraScanner(FrameSource &source, Scheduler &scheduler, OnCode onCode, OnError onError, Decode decode,
                             QObject *parent)
    : QObject(parent), m_source(source), m_scheduler(scheduler), m_onCode(std::move(onCode)),
      m_onError(std::move(onError)), m_decode(std::move(decode)) {
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &CameraScanner::attemptFinished);
}

CameraScanner::~CameraScanner() { stop(); }

void CameraScanner::start() {
    if (m_running) return;
    m_running = true;
    m_source.start([this](const QImage &frame) { offer(frame); },
                   [this](const QString &message) {
                       if (m_onError) m_onError(message);
                   },
                   [this] { return !m_busy; });
}

void CameraScanner::stop() {
    if (!m_running) return;
    m_running = false;
    m_source.stop();
    if (m_rest) m_scheduler.cancel(*m_rest);
    m_rest.reset();
    // A decode still running finishes in the pool; its answer is no longer wanted.
    m_watcher.setFuture(QFuture<std::optional<ScannedBarcode>>());
    m_busy = false;
}

void CameraScanner::offer(const QImage &frame) {
    if (!m_running || m_busy || frame.isNull()) return;
    m_busy = true;
    // The decoder is copied into the job: it must not reach back into this object, which may be gone.
    m_watcher.setFuture(QtConcurrent::run(m_decode, frame));
}

void CameraScanner::attemptFinished() {
    if (!m_running || !m_busy) return;
    const QFuture<std::optional<ScannedBarcode>> future = m_watcher.future();
    std::optional<ScannedBarcode> code;
    try {
        if (future.resultCount() > 0) code = future.result();
    } catch (...) {
        // A frame the decoder could not take counts as an attempt without a read.
    }
    std::chrono::milliseconds rest = kRestAfterAttempt;
    if (code) rest += kRestAfterRead;
    m_rest = m_scheduler.schedule(rest, [this] {
        m_rest.reset();
        m_busy = false;
    });
    // Reported last: the owner may stop the scanner from inside its callback.
    if (code && m_onCode) m_onCode(code->text, code->format);
}

} // namespace pdv
