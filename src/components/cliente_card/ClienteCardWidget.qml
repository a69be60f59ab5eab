import QtQuick
import QtQuick.Layouts
import Pdv

// A chosen client: its name, documents, contact and address, with a close control that drops it.
Rectangle {
    id: root

    property string nome
    property string documentos
    property string contato
    property string endereco
    // function(), or null.
    property var removeAction: null

    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: dados.implicitHeight + 24
    radius: 12
    color: "#F5F3FA"
    border.width: 1
    border.color: Theme.customColor2

    ColumnLayout {
        id: dados
        anchors.left: parent.left
        anchors.right: fechar.left
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 4

        StyledText {
            objectName: "clienteNome"
            Layout.fillWidth: true
            textStyle: Theme.titleSmall
            wrapMode: Text.WordWrap
            text: root.nome
        }
        StyledText {
            objectName: "clienteDocumentos"
            visible: root.documentos !== ""
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            text: root.documentos
        }
        StyledText {
            visible: root.contato !== ""
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            fallbackColor: Theme.secondaryText
            wrapMode: Text.WordWrap
            text: root.contato
        }
        StyledText {
            visible: root.endereco !== ""
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            fallbackColor: Theme.secondaryText
            wrapMode: Text.WordWrap
            text: root.endereco
        }
    }

    Text {
        id: fechar
        objectName: "clienteRemover"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 32
        height: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: MdiFont.family
        font.pixelSize: 20
        color: Theme.secondaryText
        text: MdiFont.glyph("close")
        MouseArea {
            anchors.fill: parent
            onClicked: TovraControls.run(root.removeAction, "CLIENTE_CARD")
        }
    }
}
