import QtQuick
import Pdv

// The offline notice over every page and dialog: a dark layer that takes every touch, and the
// can't-proceed card in the middle.
Rectangle {
    id: root

    required property CantProceedMesaOpDialogModel model
    required property string title

    anchors.fill: parent
    z: 10000
    color: "#8A000000"
    opacity: 0
    Component.onCompleted: root.opacity = 1
    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true }
    }
    CantProceedMesaOpDialogWidget {
        objectName: "offlineNotice"
        anchors.centerIn: parent
        width: Math.min(600, root.width - 32)
        model: root.model
        title: root.title
    }
}
