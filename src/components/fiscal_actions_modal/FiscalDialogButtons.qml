import QtQuick
import QtQuick.Layouts
import Pdv

// "Cancelar" and the confirmation, twice as wide, with its icon; while processing the confirmation reads
// "Processando...", loses its icon and takes no press.
RowLayout {
    id: root

    property string confirmText: "Confirmar e Emitir"
    property string confirmIcon: "file-upload-outline"
    property bool processing: false
    // function()
    property var confirmAction: null
    property var cancelAction: null

    Layout.fillWidth: true
    Layout.topMargin: 8
    spacing: 12

    TovraCancelarButton {
        objectName: "cancelarButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        pressAction: root.cancelAction
    }
    TovraBaseButton {
        id: confirmar
        objectName: "confirmarButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 2
        text: root.processing ? "Processando..." : root.confirmText
        pressAction: root.processing ? null : root.confirmAction
        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            implicitWidth: linha.implicitWidth
            implicitHeight: linha.implicitHeight
            Row {
                id: linha
                anchors.centerIn: parent
                spacing: 8
                Text {
                    visible: !root.processing
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: MdiFont.family
                    font.pixelSize: 18
                    color: confirmar._foreground
                    text: MdiFont.glyph(root.confirmIcon)
                }
                StyledText {
                    objectName: "confirmarText"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TovraTypography.baseButtonText
                    fallbackColor: confirmar._foreground
                    text: confirmar.text
                }
            }
        }
    }
}
