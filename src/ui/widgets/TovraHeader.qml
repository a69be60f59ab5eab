import QtQuick
import QtQuick.Controls
import Pdv

// The card of a sale dialog: a 4 px accent band above it and a title strip with a close button over the
// top 55 px of the body, which leaves that room free.
Item {
    id: root

    property string title
    // function(), or null.
    property var closeAction: null
    property color accentColor: "#3F097D"
    property real accentOffset: 4
    property real borderRadius: 20
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: Math.max(55, body.childrenRect.height)

    Rectangle {
        y: -root.accentOffset
        width: root.width
        height: root.height + root.accentOffset
        radius: root.borderRadius
        color: root.accentColor
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: root.borderRadius
        color: "white"
        clip: true

        Item {
            id: body
            anchors.fill: parent
        }

        TovraHeaderSection {
            width: card.width
            radius: root.borderRadius

            StyledText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TovraTypography.titlePrimary
                text: root.title
                elide: Text.ElideRight
            }

            Text {
                id: closeButton
                objectName: "closeButton"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                topPadding: 4
                bottomPadding: 4
                font.family: MdiFont.family
                font.pixelSize: 24
                color: "#530CA3"
                text: MdiFont.glyph("close")

                TapHandler {
                    onTapped: TovraControls.run(root.closeAction, "DIALOGO")
                }
                KeyStop {
                    enabled: root.closeAction !== null && root.closeAction !== undefined
                    cornerRadius: 12
                    onActivated: TovraControls.run(root.closeAction, "DIALOGO")
                }
            }
        }
    }
}
