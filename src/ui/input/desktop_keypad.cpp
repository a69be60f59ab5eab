#include "ui/input/desktop_keypad.h"

namespace pdv {

KeypadKey keypadKeyFor(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool hasDecimal,
                       bool hasCancel) {
    if (type != QEvent::KeyPress) return {};
    // The main row and the numeric pad send the same key codes; the pad adds KeypadModifier.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return {KeypadAction::Digit, QString(QChar(u'0' + (key - Qt::Key_0)))};
    switch (key) {
    case Qt::Key_Backspace:
        return {KeypadAction::Backspace, {}};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {KeypadAction::Confirm, {}};
    case Qt::Key_Comma:
    case Qt::Key_Period:
        // The pad's decimal key sends one of these (with KeypadModifier), depending on the layout.
        return hasDecimal ? KeypadKey{KeypadAction::Decimal, {}} : KeypadKey{};
    case Qt::Key_Escape:
        return hasCancel ? KeypadKey{KeypadAction::Cancel, {}} : KeypadKey{};
    default:
        break;
    }
    (void)modifiers;
    return {};
}

int DesktopKeypad::action(int key, int modifiers, bool hasDecimal, bool hasCancel) {
    return int(keypadKeyFor(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), hasDecimal, hasCancel).action);
}

QString DesktopKeypad::digit(int key, int modifiers) {
    return keypadKeyFor(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), false, false).digit;
}

} // namespace pdv
