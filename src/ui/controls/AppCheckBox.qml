import QtQuick
import QtQuick.Controls
import Pdv

// The app's check box: the style's box and text, the focus ring round the whole control while the keyboard
// holds it, and Enter ticks it as Space does (Enter is the key a keyboard presses everything else with).
CheckBox {
    id: control

    Keys.onReturnPressed: { control.toggle(); control.toggled() }
    Keys.onEnterPressed: { control.toggle(); control.toggled() }

    FocusRing {
        visible: control.activeFocus && control.focusReason !== Qt.MouseFocusReason
        margin: 0
        cornerRadius: 4
    }
}
