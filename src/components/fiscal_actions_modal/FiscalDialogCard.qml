import QtQuick
import QtQuick.Layouts
import Pdv

// The white card of the fiscal dialogs: an icon and a title, an optional line under them, then the
// dialog's own content. The opener's frame centres it.
Rectangle {
    id: root

    property string title
    property string iconName
    property string subtitle
    property real maxWidth: 460
    // function(), or null: a close control at the title's right.
    property var closeAction: null
    default property alias content: corpo.data

    width: Math.min(root.maxWidth, parent ? parent.width - 32 : root.maxWidth)
    implicitWidth: root.maxWidth
    implicitHeight: coluna.implicitHeight + 48
    height: implicitHeight
    radius: 16
    color: "white"

    ColumnLayout {
        id: coluna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                visible: root.iconName !== ""
                font.family: MdiFont.family
                font.pixelSize: 26
                color: Theme.primary
                text: root.iconName !== "" ? MdiFont.glyph(root.iconName) : ""
            }
            StyledText {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                textStyle: TextStyleHelper.override(Theme.titleLarge, {fontFamily: "Exo", useGoogleFonts: true,
                                                                       fontSize: 20, fontWeight: 600,
                                                                       color: Theme.primary})
                wrapMode: Text.WordWrap
                text: root.title
            }
            Text {
                objectName: "fecharDialog"
                visible: root.closeAction !== null && root.closeAction !== undefined
                font.family: MdiFont.family
                font.pixelSize: 24
                color: Theme.secondaryText
                text: MdiFont.glyph("close")
                MouseArea {
                    anchors.fill: parent
                    onClicked: TovraControls.run(root.closeAction, "FISCAL_DIALOG")
                }
                KeyStop {
                    onActivated: TovraControls.run(root.closeAction, "FISCAL_DIALOG")
                }
            }
        }
        StyledText {
            visible: root.subtitle !== ""
            Layout.fillWidth: true
            textStyle: Theme.bodyMedium
            fallbackColor: Theme.secondaryText
            wrapMode: Text.WordWrap
            text: root.subtitle
        }
        ColumnLayout {
            id: corpo
            Layout.fillWidth: true
            spacing: 12
        }
    }
}
