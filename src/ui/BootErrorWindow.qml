import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Shown instead of the terminal when a start-up step fails; closing it ends the program.
ApplicationWindow {
    id: root
    required property string mensagem

    width: 560
    height: 260
    visible: true
    title: "PDV: falha ao iniciar"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Não foi possível iniciar o PDV"
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: root.mensagem
            wrapMode: Text.Wrap
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "Fechar"
            onClicked: root.close()
        }
    }
}
