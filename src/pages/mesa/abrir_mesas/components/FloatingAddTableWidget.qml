import QtQuick
import QtQuick.Layouts
import Pdv

// The panel of a new table: the number typed so far on a large circle, and the keypad that types it.
Item {
    id: root

    required property FloatingAddTableModel model
    readonly property real _circulo: root.Window.width > 0 && root.Window.width < 479 ? 150 : 180

    objectName: "floatingAddTable"
    implicitWidth: 400
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, 400)
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: root._circulo
            Layout.preferredHeight: root._circulo
            radius: root._circulo / 2
            color: "#F1F4F8"

            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.78
                height: width
                radius: width / 2
                color: "transparent"
                border.color: "#530CA3"
                border.width: 4
            }
            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: root._circulo * 0.45
                color: "#33530CA3"
                text: MdiFont.glyph("table-furniture")
            }
            StyledText {
                objectName: "numeroNovaMesa"
                anchors.centerIn: parent
                visible: root.model.numero !== ""
                textStyle: TextStyleHelper.override(Theme.displaySmall, {fontSize: root._circulo * 0.3,
                                                                          color: "#530CA3"})
                text: root.model.numero
            }
        }

        // The prompt; while the table is being opened (the server may take its time), what is going on.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: (root.model.abrindo ? abrindoLinha.implicitWidth : label.implicitWidth) + 32
            Layout.preferredHeight: Math.max(label.implicitHeight, abrindoLinha.implicitHeight) + 16
            radius: 8
            color: "white"
            border.color: "#D0E1EA"
            border.width: 1

            StyledText {
                id: label
                anchors.centerIn: parent
                visible: !root.model.abrindo
                textStyle: Theme.titleSmall
                color: Theme.primaryText
                text: "Insira o número da mesa"
            }
            Row {
                id: abrindoLinha
                objectName: "abrindoMesa"
                anchors.centerIn: parent
                visible: root.model.abrindo
                spacing: 8

                LoadingIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    color: "#530CA3"
                }
                StyledText {
                    objectName: "abrindoMesaTexto"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: Theme.titleSmall
                    color: Theme.primaryText
                    text: root.model.abrindoTexto
                }
            }
        }

        MesaTecladoWidget {
            id: teclado
            objectName: "mesaTeclado"
            Layout.fillWidth: true
            Layout.maximumWidth: 400
            Layout.preferredHeight: teclado.implicitHeight
            model: root.model.mesaTecladoModel
            digitAction: function (digit) { root.model.digito(digit) }
            backspaceAction: function () { root.model.apagar() }
            cancelAction: function () { root.model.cancelar() }
            confirmAction: function () { root.model.confirmar() }
        }
    }
}
