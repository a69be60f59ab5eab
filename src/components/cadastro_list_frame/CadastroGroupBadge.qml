import QtQuick
import Pdv

// A round badge holding a layers icon: the mark of a group in the registration screens.
Rectangle {
    id: root

    property color iconColor: Theme.primary
    property string iconName: "layers-outline"

    implicitWidth: 44
    implicitHeight: 44
    radius: width / 2

    Text {
        anchors.centerIn: parent
        font.family: MdiFont.family
        font.pixelSize: 24
        color: root.iconColor
        text: MdiFont.glyph(root.iconName)
    }
}
