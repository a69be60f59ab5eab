#include "ui/gate/pin_entry.h"

namespace pdv {

PinEntry::PinEntry(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

PinEntry::~PinEntry() {
    // Timers on a scheduler that outlives the prompt must not call back into it.
    for (const Scheduler::TimerId id : m_completionTimers) m_scheduler.cancel(id);
    if (m_highlightTimer) m_scheduler.cancel(m_highlightTimer);
}

void PinEntry::append(const QString &digit) {
    if (digit.size() != 1 || !digit.at(0).isDigit()) return;
    setText(m_text + digit);
}

void PinEntry::type(const QString &typed) {
    QString next = m_text;
    for (const QChar c : typed) {
        if (next.size() >= kPositions) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) next.append(c);
    }
    setText(next);
}

void PinEntry::backspace() {
    if (!m_text.isEmpty()) setText(m_text.left(m_text.size() - 1));
}

void PinEntry::clear() { setText({}); }

void PinEntry::setFocused(bool focused) {
    if (m_focused == focused) return;
    m_focused = focused;
    Q_EMIT focusedChanged();
}

void PinEntry::pressKey(const QString &key) {
    cancelTimer(m_highlightTimer);
    setPressedKey(key);
}

void PinEntry::releaseKey() {
    cancelTimer(m_highlightTimer);
    m_highlightTimer = m_scheduler.schedule(kHighlightDelay, [this] {
        m_highlightTimer = 0;
        setPressedKey({});
    });
}

void PinEntry::cancelKey() {
    cancelTimer(m_highlightTimer);
    setPressedKey({});
}

void PinEntry::setText(const QString &text) {
    if (m_text == text) return;
    m_text = text;
    Q_EMIT textChanged();
    if (m_text.size() < kPositions) {
        // A completion still on its way belongs to a text that is gone (a digit erased, a failure cleared).
        for (const Scheduler::TimerId id : m_completionTimers) m_scheduler.cancel(id);
        m_completionTimers.clear();
        return;
    }
    // Each such change reports on its own, so a fifth digit brings a second completion.
    const auto id = std::make_shared<Scheduler::TimerId>(0);
    *id = m_scheduler.schedule(kCompletionDelay, [this, id] {
        m_completionTimers.erase(*id);
        setFocused(false);
        Q_EMIT focusReleased();
        Q_EMIT completed();
    });
    m_completionTimers.insert(*id);
}

void PinEntry::setPressedKey(const QString &key) {
    if (m_pressedKey == key) return;
    m_pressedKey = key;
    Q_EMIT pressedKeyChanged();
}

void PinEntry::cancelTimer(Scheduler::TimerId &id) {
    if (!id) return;
    m_scheduler.cancel(id);
    id = 0;
}

Scheduler &promptScheduler() {
    static QtScheduler scheduler;
    return scheduler;
}

} // namespace pdv
