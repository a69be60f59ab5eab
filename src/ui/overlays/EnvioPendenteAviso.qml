import QtQuick
import QtQuick.Layouts
import Pdv

// Local changes the back office refuses: shown on the home page and the sale screens from a refusal until
// an upload goes through, with how many changes wait and the back office's own words. It has no action:
// the terminal keeps offering them.
Rectangle {
    id: root

    objectName: "envioPendenteAviso"
    visible: EnvioPendente.recusado
    implicitWidth: 560
    implicitHeight: visible ? conteudo.implicitHeight + 20 : 0
    radius: 10
    color: "#FFF4E5"
    border.color: "#B26A00"
    border.width: 2

    RowLayout {
        id: conteudo

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        Text {
            Layout.alignment: Qt.AlignTop
            font.family: MdiFont.family
            font.pixelSize: 24
            color: "#8A4B00"
            text: MdiFont.glyph("alert-circle")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "envioPendenteTitulo"
                Layout.fillWidth: true
                text: EnvioPendente.titulo
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 16
                font.bold: true
                color: "#8A4B00"
            }
            Text {
                objectName: "envioPendenteContagem"
                Layout.fillWidth: true
                visible: EnvioPendente.contagemTexto.length > 0
                text: EnvioPendente.contagemTexto
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 14
                font.bold: true
                color: "#1F2024"
            }
            Text {
                objectName: "envioPendenteMensagem"
                Layout.fillWidth: true
                text: EnvioPendente.mensagemTexto
                wrapMode: Text.WordWrap
                // A long answer is cut, not allowed to push the screen's controls away.
                maximumLineCount: 3
                elide: Text.ElideRight
                font.family: "Nunito"
                font.pixelSize: 14
                color: "#1F2024"
            }
        }
    }
}
