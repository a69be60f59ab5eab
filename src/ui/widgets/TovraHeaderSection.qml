import QtQuick
import Pdv

// The raised strip over the top of a dialog card (55 high) holding its title row.
Rectangle {
    id: root

    default property alias content: inner.data

    implicitHeight: 55
    height: 55
    color: "#F9FCFF"

    ElevationShadow {
        color: root.color
        elevation: 2
    }

    Behavior on radius {
        NumberAnimation {
            duration: 200
        }
    }

    Item {
        id: inner
        anchors.fill: parent
    }
}
