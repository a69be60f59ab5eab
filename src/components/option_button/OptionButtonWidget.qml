import QtQuick
import QtQuick.Layouts
import Pdv

// A full-width choice of a dialog: a circular icon, a title, an optional subtitle and an optional chevron,
// tinted with its colour. Disabled, it takes no tap.
Rectangle {
    id: root

    property string iconName
    property string title
    property string subtitle
    property bool chevron: true
    property color tint: Theme.primary
    // function(), or null.
    property var tapAction: null
    property bool disabled: false

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: Math.max(64, textos.implicitHeight + 24)
    radius: 12
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.disabled ? 0.04 : 0.08)
    border.width: 1
    border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.disabled ? 0.15 : 0.4)
    opacity: root.disabled ? 0.5 : 1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: root.tint
            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 22
                color: "white"
                text: root.iconName !== "" ? MdiFont.glyph(root.iconName) : ""
            }
        }
        ColumnLayout {
            id: textos
            Layout.fillWidth: true
            spacing: 2
            StyledText {
                objectName: "optionTitle"
                Layout.fillWidth: true
                textStyle: Theme.titleSmall
                fallbackColor: root.tint
                wrapMode: Text.WordWrap
                text: root.title
            }
            StyledText {
                visible: root.subtitle !== ""
                Layout.fillWidth: true
                textStyle: Theme.bodySmall
                fallbackColor: Theme.secondaryText
                wrapMode: Text.WordWrap
                text: root.subtitle
            }
        }
        Text {
            visible: root.chevron
            font.family: MdiFont.family
            font.pixelSize: 22
            color: root.tint
            text: MdiFont.glyph("chevron-right")
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !root.disabled && root.tapAction !== null && root.tapAction !== undefined
        onClicked: TovraControls.run(root.tapAction, "OPCAO")
    }
}
