import QtQuick
import QtQuick.Controls
import Pdv

// The app's on/off switch: a track in the accent colour when on and grey when off, and a white knob with a
// dark rim standing at the end it stands for. Plain rectangles only: the style's knob is lifted by a shader
// shadow, and where shaders don't draw it vanished, leaving a bare pill that said nothing of its state.
Switch {
    id: control

    property color accent: Theme.primary

    padding: 6
    // Space toggles a switch; Enter, the key a keyboard presses everything else with, does too. Letters typed
    // while it holds the keys were meant for a field: the space among them ("Carla Caixa") is no toggle,
    // until the switch is left and reached again.
    property bool _typing: false
    onActiveFocusChanged: control._typing = false
    Keys.onReturnPressed: { control.toggle(); control.toggled() }
    Keys.onEnterPressed: { control.toggle(); control.toggled() }
    Keys.onSpacePressed: (event) => { event.accepted = control._typing }
    Keys.onPressed: (event) => {
        if (TovraControls.typesText(event.text, event.modifiers))
            control._typing = true
        event.accepted = false
    }
    implicitWidth: track.implicitWidth + control.leftPadding + control.rightPadding
    implicitHeight: track.implicitHeight + control.topPadding + control.bottomPadding
    // The content's parts name each other; it is made with the control either way.
    indicator: Rectangle { // qmllint disable deferred-property-id
        id: track
        objectName: "switchTrack"
        implicitWidth: 46
        implicitHeight: 26
        x: control.leftPadding + (control.availableWidth - track.width) / 2
        y: control.topPadding + (control.availableHeight - track.height) / 2
        radius: track.height / 2
        color: !control.enabled ? "#E0E3E7" : (control.checked ? control.accent : "#C9CFD4")

        FocusRing {
            visible: control.activeFocus && control.focusReason !== Qt.MouseFocusReason
            cornerRadius: track.radius
        }

        Rectangle {
            id: knob
            objectName: "switchHandle"
            readonly property real travel: track.width - knob.width - 6
            width: track.height - 6
            height: knob.width
            radius: knob.width / 2
            x: 3 + knob.travel * control.visualPosition
            y: 3
            color: "white"
            border.width: 2
            border.color: control.enabled ? "#57636C" : "#A7AEB4"
            Behavior on x {
                enabled: !control.pressed
                NumberAnimation {
                    duration: 150
                }
            }
        }
    }
    contentItem: Item {}
}
