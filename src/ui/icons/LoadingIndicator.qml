import QtQuick
import Pdv

// The loading indicator of the payment screen: a ring of stroke 2.5 centred in its box.
Item {
    id: root

    property color color: Theme.accent1

    implicitWidth: 35
    implicitHeight: 35

    ProgressRing {
        anchors.fill: parent
        color: root.color
        strokeWidth: 2.5
    }
}
