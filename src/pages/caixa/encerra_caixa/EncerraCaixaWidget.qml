import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A fixed closing card that no screen leads to.
Page {
    id: root

    required property EncerraCaixaModel pageModel

    objectName: "encerraCaixaPage"
    background: Image {
        source: "image://imagens/bg_app-1.png"
        fillMode: Image.PreserveAspectCrop
    }

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        height: 56

        AppIconButton {
            objectName: "voltarButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.pageModel.voltar() }
        }
        StyledText {
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Encerrar Caixa"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(600, parent.width - 32)
        height: card.height + 34

        Rectangle {
            id: card
            y: 34
            width: parent.width
            height: 140
            radius: 16
            color: "white"

            ColumnLayout {
                anchors.centerIn: parent
                spacing: 8
                StyledText {
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: Theme.titleMedium
                    color: Theme.primaryText
                    text: ""
                }
                StyledText {
                    objectName: "encerraCaixaValor"
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: Theme.headlineMedium
                    text: "- R$ - - , - -"
                }
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68
            radius: 34
            color: Theme.primary
            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 32
                color: "white"
                text: MdiFont.glyph("currency-usd")
            }
        }
    }
}
