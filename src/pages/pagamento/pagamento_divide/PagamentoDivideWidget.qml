pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The split-payment page: fixed amounts and tiles that do nothing yet, over the payment bar.
Page {
    id: root

    required property PagamentoDivideModel pageModel
    readonly property real sideMargin: root.width < 991 ? 16 : 300

    objectName: "pagamentoDividePage"
    opacity: 0.9
    background: Rectangle {
        color: "#EEEEF5"
    }

    header: ToolBar {
        Material.background: "#EEEEF5"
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
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.verticalCenter: parent.verticalCenter
            textStyle: Theme.titleLarge
            text: "Pagamento"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Flickable {
        id: rolagem
        objectName: "conteudo"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: barra.top
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        contentWidth: width
        contentHeight: coluna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: coluna
            width: rolagem.width
            y: 16
            spacing: 16

            Rectangle {
                objectName: "resumoCard"
                Layout.fillWidth: true
                implicitHeight: 96
                radius: 12
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            StyledText { Layout.fillWidth: true; textStyle: Theme.bodyMedium; text: "Acréscimo:" }
                            StyledText { objectName: "acrescimoValor"; textStyle: Theme.bodyMedium; text: "R$ 0,00" }
                        }
                        RowLayout {
                            StyledText { Layout.fillWidth: true; textStyle: Theme.bodyMedium; text: "Desconto:" }
                            StyledText { objectName: "descontoValor"; textStyle: Theme.bodyMedium; text: "R$ 0,00" }
                        }
                    }
                    Rectangle {
                        Layout.fillHeight: true
                        implicitWidth: 1
                        color: Theme.customColor2
                    }
                    ColumnLayout {
                        Layout.preferredWidth: root.width >= 767 ? 200 : 110
                        spacing: 4
                        StyledText { textStyle: Theme.titleSmall; color: Theme.primaryText; text: "Total" }
                        StyledText { objectName: "totalValor"; textStyle: Theme.titleLarge; text: "R$ 0,00" }
                    }
                }
            }

            Rectangle {
                objectName: "divisaoCard"
                Layout.fillWidth: true
                implicitHeight: 352
                radius: 12
                color: "white"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    StyledText { textStyle: Theme.titleMedium; color: Theme.primaryText; text: "Divisão" }
                    GridView {
                        id: grade
                        objectName: "divisaoGrid"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        interactive: false
                        clip: true
                        // Two columns 10 apart; each tile 1.8 times as wide as it is high.
                        cellWidth: (grade.width + 10) / 2
                        cellHeight: (grade.cellWidth - 10) / 1.8 + 10
                        model: ["1", "2"]
                        delegate: Item {
                            id: celula
                            required property string modelData
                            width: grade.cellWidth
                            height: grade.cellHeight
                            Rectangle {
                                objectName: "divisaoTile" + celula.modelData
                                width: parent.width - 10
                                height: parent.height - 10
                                radius: 10
                                color: "#F5F3FA"
                                border.width: 1
                                border.color: Theme.customColor2
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 4
                                    StyledText {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        textStyle: Theme.titleLarge
                                        text: celula.modelData
                                    }
                                    StyledText {
                                        objectName: "divisaoValor"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        textStyle: Theme.bodyMedium
                                        text: "R$ 0,00"
                                    }
                                }
                            }
                        }
                    }
                    TovraBaseButton {
                        objectName: "cancelarDivisaoButton"
                        Layout.alignment: Qt.AlignRight
                        text: "Cancelar divisão"
                        pressAction: function () { root.pageModel.cancelarDivisao() }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: 110
                Rectangle {
                    objectName: "helloWorldTile"
                    width: 100
                    height: 100
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 10
                    color: "white"
                    Column {
                        anchors.centerIn: parent
                        spacing: 4
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            font.family: MdiFont.family
                            font.pixelSize: 28
                            color: Theme.primary
                            text: MdiFont.glyph("arrow-left")
                        }
                        StyledText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            textStyle: Theme.bodySmall
                            text: "Hello World"
                        }
                    }
                }
            }

            // Keeps the last tile clear of the bar.
            Item {
                Layout.fillWidth: true
                implicitHeight: 100
            }
        }
    }

    NavBarPaymentWidget {
        id: barra
        objectName: "barraPagamento"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        barModel: root.pageModel.barra
    }
}
