import QtQuick
import Pdv

// A sale's fiscal status: a compact icon and label in the history list, a bordered box in the sale
// statement. `status` is the status's name as the page model resolves it ("EM_FILA").
Rectangle {
    id: root

    property string status: "UNKOWN"
    property bool extrato: false
    readonly property notaFiscalVisualIdentity identity: NotaFiscalVisual.of(root.status, root.extrato)

    implicitWidth: row.implicitWidth + (root.identity.hasBox ? 24 : 0)
    implicitHeight: row.implicitHeight + (root.identity.hasBox ? 16 : 0)
    radius: 8
    color: root.identity.backgroundColor
    border.width: root.identity.hasBox ? 1 : 0
    border.color: root.identity.borderColor

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            font.family: MdiFont.family
            font.pixelSize: root.extrato ? 20 : 16
            color: root.identity.color
            text: root.identity.icon
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            font: root.extrato ? Theme.bodyMedium.font : Theme.bodySmall.font
            // The history colours its label like the icon; the statement's box already carries the colour.
            color: root.extrato ? Theme.primaryText : root.identity.color
            text: root.identity.label
        }
    }
}
