import QtQuick

// The outline a control shows while it has the keyboard: blue with a white edge inside, so that it reads
// on a light page and on a filled button alike. It lies around the control and never shifts its layout.
Rectangle {
    id: root

    property real cornerRadius: 4

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    radius: root.cornerRadius + 4
    color: "transparent"
    border.width: 2
    border.color: "#1565C0"
    z: 10

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.radius - 2)
        color: "transparent"
        border.width: 1
        border.color: "white"
    }
}
