#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// What a physical key does on an on-screen keypad.
enum class KeypadAction { None, Digit, Backspace, Confirm, Decimal, Cancel };

/// A key event read as a keypad action, with the digit a digit key types.
struct KeypadKey {
    KeypadAction action = KeypadAction::None;
    QString digit;   // "0".."9" for KeypadAction::Digit
};

/// Maps a key event to a keypad action. Only key-down and auto-repeat events act, so a held key types
/// again; comma, period and the pad's decimal key act only on a keypad with a decimal key, Escape only on
/// one that can cancel. None means the event goes on to the enclosing handlers.
[[nodiscard]] KeypadKey keypadKeyFor(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                     bool hasDecimal, bool hasCancel);

/// The key mapping as the keypads' QML reads it (DesktopKeypadArea.qml).
class DesktopKeypad : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Action { None, Digit, Backspace, Confirm, Decimal, Cancel };
    Q_ENUM(Action)

    using QObject::QObject;

    /// For a key-down or repeat (QML's Keys.onPressed).
    Q_INVOKABLE static int action(int key, int modifiers, bool hasDecimal, bool hasCancel);
    /// The digit a digit key types, or an empty text.
    Q_INVOKABLE static QString digit(int key, int modifiers);
};

} // namespace pdv
