import QtQuick
import QtQuick.Controls
import Pdv

// The protected part of a page: a ring while the gate checks, the content once the user may see it,
// nothing at all when the prompt was cancelled.
Item {
    id: root

    required property ProtectedGate gate
    property Component content: null

    readonly property bool denied: root.gate.status === ProtectedGate.Denied

    // Denied leaves an empty box of no size.
    implicitWidth: root.denied ? 0 : (root.parent ? root.parent.width : 0)
    implicitHeight: root.denied ? 0 : (root.parent ? root.parent.height : 0)

    Rectangle {
        objectName: "protectedChecking"
        anchors.fill: parent
        visible: root.gate.status === ProtectedGate.Checking
        color: Theme.primaryBackground

        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }
    Loader {
        objectName: "protectedContent"
        anchors.fill: parent
        active: root.gate.status === ProtectedGate.Authorized
        sourceComponent: root.content
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.gate.start()) // qmllint disable type
}
