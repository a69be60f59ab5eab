import QtQuick
import QtQuick.Layouts
import Pdv

// A titled section of a settings screen, marked by a thin bar in the tertiary colour at its start.
Item {
    id: root

    property string title
    default property alias content: body.data

    implicitWidth: 300
    implicitHeight: column.implicitHeight

    Rectangle {
        width: 3
        height: column.implicitHeight
        radius: 2
        color: Theme.tertiary
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        spacing: 8

        StyledText {
            Layout.fillWidth: true
            visible: root.title !== ""
            textStyle: TextStyleHelper.override(Theme.titleMedium, {color: Theme.primaryText})
            text: root.title
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 8
        }
    }
}
