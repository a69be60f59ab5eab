import QtQuick
import QtQuick.Layouts
import Pdv

// The top bar of the sale screens: back arrow and title on the left, circular actions on the right, and
// an accent band under its rounded bottom edge.
Item {
    id: root

    property string title
    // function(); the back arrow and the title run it.
    property var backAction: null
    // TovraAppBarActionWidget and TovraAppBarUserAvatar items.
    default property alias actions: actionRow.data
    property color accentColor: "#530CA3"
    property real accentHeight: 2.75
    // The system status area above the bar, where there is one.
    property real topInset: 0

    implicitWidth: 400
    implicitHeight: 56

    // Rounded only at the bottom: a rounded rectangle with its top half squared.
    component BottomRounded: Rectangle {
        radius: 12
        Rectangle {
            width: parent.width
            height: parent.height / 2
            color: parent.color
        }
    }

    BottomRounded {
        width: root.width
        height: bar.height + root.accentHeight
        color: root.accentColor
    }

    BottomRounded {
        id: bar
        width: root.width
        height: 52 + root.topInset
        color: "#F9FCFF"

        Item {
            anchors.fill: parent
            anchors.topMargin: root.topInset
            anchors.leftMargin: 10
            anchors.rightMargin: 10

            Row {
                id: back
                objectName: "backButton"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 2
                rightPadding: 2
                topPadding: 8
                bottomPadding: 8
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: MdiFont.family
                    font.pixelSize: 24
                    color: "#530CA3"
                    text: MdiFont.glyph("arrow-left")
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TovraTypography.titlePrimaryMedium
                    text: root.title
                }

                TapHandler {
                    onTapped: TovraControls.run(root.backAction, "APPBAR")
                }
            }

            KeyStop {
                objectName: "backButtonKeys"
                anchors.fill: back
                enabled: root.backAction !== null && root.backAction !== undefined
                cornerRadius: 8
                onActivated: TovraControls.run(root.backAction, "APPBAR")
            }

            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
            }
        }
    }
}
