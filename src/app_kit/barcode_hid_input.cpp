#include "app_kit/barcode_hid_input.h"

#include "app_kit/nav/open_popups.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariant>

namespace pdv {

namespace {

// A scanner types a code in a few milliseconds; a person needs far longer between two keys, so a gap this
// long means the keys were typed, not scanned.
constexpr std::chrono::milliseconds kResetAfter{80};
constexpr qsizetype kMinimumCode = 4;

QString characterOf(const QKeyEvent &event) {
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

} // namespace

BarcodeHidInput::BarcodeHidInput(Scheduler &scheduler, Pause pause, std::function<bool()> editableFocused,
                                 UnderDialogs underDialogs)
    : m_scheduler(scheduler), m_pause(std::move(pause)),
      m_editableFocused(editableFocused ? std::move(editableFocused) : &BarcodeHidInput::editableTextHasFocus),
      m_underDialogs(underDialogs) {}

BarcodeHidInput::~BarcodeHidInput() { cancelReset(); }

bool BarcodeHidInput::editableTextHasFocus() {
    const QObject *focused = QGuiApplication::focusObject();
    if (!focused) return false;
    if (!focused->inherits("QQuickTextInput") && !focused->inherits("QQuickTextEdit")) return false;
    return !focused->property("readOnly").toBool();
}

std::optional<QString> BarcodeHidInput::processKeyEvent(const QKeyEvent &event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return std::nullopt;
    if (m_editableFocused()) return std::nullopt;
    if (m_pause && m_pause()) return std::nullopt;
    if (m_underDialogs == UnderDialogs::standDown && OpenPopups::focusWindowOwnedByPopup()) return std::nullopt;
    if (event.key() == Qt::Key_Return) {
        const QString code = std::exchange(m_buffer, QString());
        cancelReset();
        if (code.size() < kMinimumCode) return std::nullopt;
        return code;
    }
    const QString character = characterOf(event);
    if (character.isEmpty()) return std::nullopt;
    m_buffer.append(character);
    restartReset();
    return std::nullopt;
}

void BarcodeHidInput::disposeBarcodeReader() { cancelReset(); }

void BarcodeHidInput::restartReset() {
    cancelReset();
    m_reset = m_scheduler.schedule(kResetAfter, [this] {
        m_reset.reset();
        m_buffer.clear();
    });
}

void BarcodeHidInput::cancelReset() {
    if (m_reset) m_scheduler.cancel(*m_reset);
    m_reset.reset();
}

} // namespace pdv
