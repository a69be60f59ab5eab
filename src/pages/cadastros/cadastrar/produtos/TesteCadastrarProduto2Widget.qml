import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A fixed product card above the product stepper; it loads and sends nothing, and its card doesn't follow
// what is typed in the steps.
Page {
    id: root

    required property TesteCadastrarProduto2Model pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 1

    objectName: "testeCadastrarProduto2Page"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: Theme.primaryBackground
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
            text: "Cadastrar Novo Produto"
        }
    }

    // A tap outside the fields takes the focus from them, which also closes the on-screen keyboard.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "produtoCabecalho"
            Layout.fillWidth: true
            Layout.leftMargin: root.sideMargin
            Layout.rightMargin: root.sideMargin
            Layout.topMargin: 15
            implicitHeight: 72
            radius: 12
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Rectangle {
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: Theme.primaryBackground
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 24
                        color: Theme.tertiary
                        text: MdiFont.glyph("briefcase")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "cabecalhoNome"
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Nome do Produto"
                    }
                    StyledText {
                        objectName: "cabecalhoDescricao"
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.subText
                        text: "Descrição do Produto"
                    }
                }
                Text {
                    objectName: "cabecalhoValor"
                    font.family: Theme.titleMedium.font.family
                    font.pixelSize: Theme.titleMedium.font.pixelSize
                    font.bold: true
                    color: Theme.primaryText
                    text: "R$ 0,00"
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: stepper.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // 70 % of the window's height, read again whenever the window is resized.
            ProductStepper {
                id: stepper
                objectName: "productStepper"
                width: parent.width
                stepperWidth: Infinity
                stepperHeight: root.Window.height * 0.7
            }
        }
    }
}
