import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The style's filled button, its colour drawn by a plain rectangle with the shadow laid under it. The style
// lifts the whole background through a shader; where shaders don't draw (the software renderer, the
// offscreen platform's pictures) the colour went with it and left a white label on a white page. The
// keyboard presses it with Enter or Space; it shows its focus ring unless a click gave it the focus.
Button {
    id: control

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: control.Material.buttonHeight
        radius: 2
        color: !control.enabled ? control.Material.buttonDisabledColor
                                : (control.highlighted ? control.Material.highlightedButtonColor
                                                       : control.Material.buttonColor)

        ElevationShadow {
            visible: control.enabled && control.Material.buttonColor.a > 0
            color: parent.color
            elevation: control.Material.elevation
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: control.down
            color: control.Material.rippleColor
        }
        FocusRing {
            visible: control.activeFocus && control.focusReason !== Qt.MouseFocusReason
            cornerRadius: parent.radius
        }
    }
}
