import QtQuick
import QtQuick.Layouts
import Pdv

// The white card of a shared dialog; its height follows the content up to `maxHeight`.
Item {
    id: root

    default property alias content: column.data
    property real maxHeight: 350
    property real borderWidth: 1
    property real padding: 20

    implicitWidth: 600
    implicitHeight: Math.min(root.maxHeight, column.implicitHeight + 2 * root.padding)

    // The card's one shadow: #33000000, 2 below, soft edge.
    Rectangle {
        x: 0
        y: 2
        width: parent.width
        height: parent.height
        radius: 24
        color: "#33000000"
        opacity: 0.6
    }
    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "white"
        border.color: "white"
        border.width: root.borderWidth
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: 0
    }
}
