import QtQuick
import QtQuick.Controls
import Pdv

// Stands in for a screen that is not there yet: the route's page and name.
Page {
    id: root

    required property RoutePageModel pageModel

    objectName: "placeholderPage"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.pageModel.pageName
            font.pixelSize: 24
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.pageModel.routeName
            opacity: 0.6
        }
    }
}
