import QtQuick
import QtQuick.Layouts
import Pdv

// A full-width choice of a dialog on a box of its colour: a translucent disc with the icon, the title in
// bold, the subtitle only when there is one, and an optional chevron, all in white. Disabled, it takes no
// tap and looks the same, since its dialog shows why elsewhere.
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
    color: root.tint
    clip: true

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Qt.rgba(1, 1, 1, 0.2)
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
                textStyle: TextStyleHelper.override(Theme.titleSmall, {fontWeight: 700, color: "white"})
                wrapMode: Text.WordWrap
                text: root.title
            }
            StyledText {
                objectName: "optionSubtitle"
                visible: root.subtitle !== ""
                Layout.fillWidth: true
                textStyle: TextStyleHelper.override(Theme.bodySmall, {color: "white"})
                wrapMode: Text.WordWrap
                text: root.subtitle
            }
        }
        Text {
            visible: root.chevron
            font.family: MdiFont.family
            font.pixelSize: 22
            color: "white"
            text: MdiFont.glyph("chevron-right")
        }
    }

    // The touch ripple, clipped by the box.
    Rectangle {
        id: ripple
        property real cx: 0
        property real cy: 0
        x: ripple.cx - ripple.width / 2
        y: ripple.cy - ripple.height / 2
        width: 0
        height: ripple.width
        radius: ripple.width / 2
        color: Qt.rgba(1, 1, 1, 0.3)
        opacity: 0
        ParallelAnimation {
            id: rippleAnimation
            NumberAnimation { target: ripple; property: "width"; from: 0; to: root.width * 2; duration: 300 }
            NumberAnimation { target: ripple; property: "opacity"; from: 1; to: 0; duration: 300 }
        }
    }

    MouseArea {
        id: optionArea
        objectName: "optionTapArea"
        anchors.fill: parent
        enabled: !root.disabled && root.tapAction !== null && root.tapAction !== undefined
        onClicked: function (mouse) {
            ripple.cx = mouse.x
            ripple.cy = mouse.y
            rippleAnimation.restart()
            TovraControls.run(root.tapAction, "OPCAO")
        }
    }
    KeyStop {
        objectName: "optionKeys"
        enabled: optionArea.enabled
        cornerRadius: root.radius
        // The box clips: the ring is drawn inside its edge.
        ringMargin: 0
        onActivated: TovraControls.run(root.tapAction, "OPCAO")
    }
}
