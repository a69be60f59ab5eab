import QtQuick

// The outline a control shows while it has the keyboard: a dark blue line, a white one and a thin dark blue one
// inside, so that at every point of its edge one of them stands out against what lies just there: a light
// page, a navy tile, a neighbour's edge a few pixels away or a coloured border the ring lies on.
// It lies around the control and never shifts its layout.
Rectangle {
    id: root

    property real cornerRadius: 4

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    radius: root.cornerRadius + 4
    color: "transparent"
    border.width: 2
    border.color: "#0D3C8C"
    z: 10

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.radius - 2)
        color: "transparent"
        border.width: 1
        border.color: "white"
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: Math.max(0, root.radius - 3)
        color: "transparent"
        border.width: 1
        border.color: "#0D3C8C"
    }
}
