/*
 * Turns changes of a counter into a lit state that lasts kBlink, using a single timer that a
 * further change cancels and schedules anew.
 */
#include "components/camera/camera_blink_state.h"

namespace pdv {

CameraBlinkState::CameraBlinkState(QObject *parent)
    : QObject(parent), m_ownScheduler(std::make_unique<QtScheduler>()), m_scheduler(m_ownScheduler.get()) {}

CameraBlinkState::~CameraBlinkState() { cancelTimer(); }

void CameraBlinkState::setScheduler(Scheduler *scheduler) {
    // Must come before the pointer changes: the pending timer's id belongs to the scheduler that
    // issued it.
    cancelTimer();
    m_scheduler = scheduler ? scheduler : m_ownScheduler.get();
}

void CameraBlinkState::setScanCount(int count) {
    if (count == m_scanCount) return;
    m_scanCount = count;
    Q_EMIT scanCountChanged();
    // Between classBegin and componentComplete the count is stored and announced, but lights
    // nothing.
    if (!m_created) return;
    cancelTimer();
    setBlinking(true);
    m_timer = m_scheduler->schedule(kBlink, [this] {
        m_timer.reset();
        setBlinking(false);
    });
}

void CameraBlinkState::setBlinking(bool blinking) {
    if (blinking == m_blinking) return;
    m_blinking = blinking;
    Q_EMIT blinkingChanged();
}

void CameraBlinkState::cancelTimer() {
    if (m_timer) m_scheduler->cancel(*m_timer);
    m_timer.reset();
}

} // namespace pdv
