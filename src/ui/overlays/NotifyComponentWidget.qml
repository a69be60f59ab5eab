import QtQuick
import QtQuick.Layouts
import Pdv

// The banner: the kind's badge, the title in bold over the message, and a cross that asks to close.
Item {
    id: root

    required property string title
    required property string message
    required property color background
    property color badgeColor: "#006FFD"
    property string badgeGlyph: "information-variant"
    // Light kinds take dark text; the default navy takes white.
    readonly property bool dark: root.background.hslLightness < 0.5

    signal closeRequested()

    Rectangle {
        objectName: "notifyBox"
        anchors.centerIn: parent
        width: Math.min(800, (root.Window.window ? root.Window.window.width : root.width) * 0.9)
        height: parent.height - 16
        color: root.background
        radius: 16

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 12

            Rectangle {
                objectName: "notifyBadge"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: root.badgeColor
                Text {
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 20
                    // Dark: white does not read on the light badge colours (success, warning).
                    color: "#14181B"
                    text: MdiFont.glyph(root.badgeGlyph)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 4
                StyledText {
                    objectName: "notifyTitle"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textStyle: TextStyleHelper.override(Theme.titleMedium, {fontFamily: "Exo", useGoogleFonts: true,
                                                                            fontSize: 16, fontWeight: 700,
                                                                            color: root.dark ? "white" : Theme.primaryText})
                    text: root.title
                }
                StyledText {
                    objectName: "notifyMessage"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                           fontSize: 14,
                                                                           color: root.dark ? "white" : Theme.secondaryText})
                    text: root.message
                }
            }
            Rectangle {
                objectName: "notifyClose"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 28
                implicitHeight: 28
                radius: 8
                color: closeArea.pressed ? "#1A000000" : "transparent"
                Text {
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 18
                    color: "#5F6068"
                    text: MdiFont.glyph("close")
                }
                // Esc closes the sheet, the top one open: the keyboard's way to the cross, as the sheet
                // never takes the keys from what the person is doing.
                MouseArea {
                    id: closeArea
                    readonly property bool tapAway: true
                    anchors.fill: parent
                    onClicked: root.closeRequested()
                }
            }
        }
    }
}
