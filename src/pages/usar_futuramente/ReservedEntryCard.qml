import QtQuick
import QtQuick.Layouts
import Pdv

// An entry of a settings list: a white rounded card with a title, an optional line under it and, when it
// leads somewhere, a forward arrow at its end.
Rectangle {
    id: root

    property string title
    property string subtitle
    property bool leadsSomewhere: true

    signal tapped()

    implicitWidth: 300
    implicitHeight: Math.max(56, texts.implicitHeight + 24)
    radius: 12
    color: "white"

    ColumnLayout {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: arrow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.bodyLarge
            text: root.title
            wrapMode: Text.Wrap
        }
        StyledText {
            Layout.fillWidth: true
            visible: root.subtitle !== ""
            textStyle: Theme.labelMedium
            fallbackColor: Theme.secondaryText
            text: root.subtitle
            wrapMode: Text.Wrap
        }
    }

    Text {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: root.leadsSomewhere
        width: root.leadsSomewhere ? implicitWidth : 0
        font.family: MdiFont.family
        font.pixelSize: 24
        color: Theme.secondaryText
        text: MdiFont.glyph("chevron-right")
    }

    TapHandler {
        enabled: root.leadsSomewhere
        // This entry's tap alone: a passive one also reaches what lies under a modal popup.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }
    KeyStop {
        enabled: root.leadsSomewhere
        cornerRadius: root.radius
        onActivated: root.tapped()
    }
}
