#include "app_kit/barcode_hid_input.h"

#include "app_kit/nav/open_popups.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace pdv {

namespace {

// A scanner types a code in a few milliseconds; a person needs far longer between two keys, so a gap this
// long means the keys were typed, not scanned.
constexpr std::chrono::milliseconds kResetAfter{80};
constexpr qsizetype kMinimumCode = 4;

// Keys sent on again after they were held: every reader of the process lets them through. The program has
// one thread, the UI's.
int g_handingOn = 0;

QString characterOf(const QKeyEvent &event) {
    // A shortcut (Ctrl, Alt, Meta with a key) is no part of a code; Shift is, for capitals.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    const QString text = event.text();
    if (!text.isEmpty()) {
        // Keypad Enter's "\r", Tab and the like are no part of a code.
        QString printable;
        for (const QChar ch : text) {
            if (!ch.isNull() && ch.category() != QChar::Other_Control) printable.append(ch);
        }
        return printable;
    }
    // Without text (some keypads, some platforms), the digit keys still say which digit they are; the
    // keypad's digits have the same key codes.
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar(u'0' + (key - Qt::Key_0)));
    return {};
}

std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent &event) {
    auto copy = std::make_unique<QKeyEvent>(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                                            event.nativeVirtualKey(), event.nativeModifiers(), event.text(),
                                            event.isAutoRepeat(), event.count(), event.device());
    copy->setTimestamp(event.timestamp());
    return copy;
}

} // namespace

BarcodeHidInput::BarcodeHidInput(Scheduler &scheduler, Pause pause, std::function<bool()> editableFocused,
                                 UnderDialogs underDialogs)
    : m_scheduler(scheduler), m_pause(std::move(pause)),
      m_editableFocused(editableFocused ? std::move(editableFocused) : &BarcodeHidInput::editableTextHasFocus),
      m_underDialogs(underDialogs) {}

BarcodeHidInput::~BarcodeHidInput() { cancelHandOn(); }

bool BarcodeHidInput::editableTextHasFocus() {
    const QObject *focused = QGuiApplication::focusObject();
    if (!focused) return false;
    if (!focused->inherits("QQuickTextInput") && !focused->inherits("QQuickTextEdit")) return false;
    if (focused->property("readOnly").toBool()) return false;
    return !focused->property("readsScans").toBool();
}

BarcodeHidInput::Reading BarcodeHidInput::read(QObject *receiver, QEvent *event) {
    const QEvent::Type type = event->type();
    if (g_handingOn > 0 || !qobject_cast<QWindow *>(receiver)) return {};
    // A tap or a click moves on from what was typed: the keys land where they were aimed, before it.
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        handOn();
        return {};
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return {};
    const auto &key = *static_cast<const QKeyEvent *>(event);
    return type == QEvent::KeyPress ? readPress(receiver, key) : readRelease(receiver, key);
}

bool BarcodeHidInput::listening() const {
    if (m_editableFocused()) return false;
    if (m_pause && m_pause()) return false;
    return m_underDialogs == UnderDialogs::read || !OpenPopups::focusWindowOwnedByPopup();
}

bool BarcodeHidInput::afterAPause(const QKeyEvent &event) const {
    // The platform's times say it even when the event loop was too busy for the timer to fire between.
    return m_lastKeyAt != 0 && event.timestamp() != 0 &&
           event.timestamp() > m_lastKeyAt + static_cast<quint64>(kResetAfter.count());
}

BarcodeHidInput::Reading BarcodeHidInput::readPress(QObject *receiver, const QKeyEvent &event) {
    // A key that goes on now must find what was typed before it already there.
    const auto passing = [this, &event]() -> Reading {
        m_releasesToDrop.removeOne(event.key());
        handOn();
        return {};
    };
    if (event.isAutoRepeat() || !listening()) return passing();
    if (event.key() == Qt::Key_Return) {
        if (m_buffer.size() < kMinimumCode || afterAPause(event)) return passing();
        Reading code{true, std::exchange(m_buffer, QString())};
        cancelHandOn();
        // The keys still down when the code ended give their releases to nobody either.
        for (const Held &held : std::exchange(m_held, {})) {
            if (held.event->type() == QEvent::KeyPress) m_releasesToDrop.append(held.event->key());
            else m_releasesToDrop.removeOne(held.event->key());
        }
        m_releasesToDrop.append(event.key());
        m_lastKeyAt = 0;
        return code;
    }
    const QString character = characterOf(event);
    if (character.isEmpty()) return passing();
    if (afterAPause(event)) handOn();
    m_buffer.append(character);
    hold(receiver, event);
    m_lastKeyAt = event.timestamp();
    restartHandOn();
    return {true, std::nullopt};
}

BarcodeHidInput::Reading BarcodeHidInput::readRelease(QObject *receiver, const QKeyEvent &event) {
    if (event.isAutoRepeat()) return {};
    // A release follows its press: held with it, or dropped with the code it belonged to.
    const auto downs = std::count_if(m_held.begin(), m_held.end(), [&](const Held &held) {
        return held.event->key() == event.key() && held.event->type() == QEvent::KeyPress;
    });
    const auto ups = std::count_if(m_held.begin(), m_held.end(), [&](const Held &held) {
        return held.event->key() == event.key() && held.event->type() == QEvent::KeyRelease;
    });
    if (downs > ups) {
        hold(receiver, event);
        return {true, std::nullopt};
    }
    if (m_releasesToDrop.removeOne(event.key())) return {true, std::nullopt};
    return {};
}

void BarcodeHidInput::hold(QObject *receiver, const QKeyEvent &event) {
    m_held.push_back(Held{QPointer<QObject>(receiver), copyOf(event)});
}

void BarcodeHidInput::handOn() {
    cancelHandOn();
    m_buffer.clear();
    m_lastKeyAt = 0;
    if (m_held.empty()) return;
    const std::vector<Held> typed = std::exchange(m_held, {});
    ++g_handingOn;
    for (const Held &held : typed) {
        if (held.receiver) QCoreApplication::sendEvent(held.receiver, held.event.get());
    }
    --g_handingOn;
}

void BarcodeHidInput::disposeBarcodeReader() {
    // The page is going: what it held goes with it rather than land in the next one.
    cancelHandOn();
    m_held.clear();
    m_buffer.clear();
}

void BarcodeHidInput::restartHandOn() {
    cancelHandOn();
    m_handOn = m_scheduler.schedule(kResetAfter, [this] {
        m_handOn.reset();
        handOn();
    });
}

void BarcodeHidInput::cancelHandOn() {
    if (m_handOn) m_scheduler.cancel(*m_handOn);
    m_handOn.reset();
}

} // namespace pdv
