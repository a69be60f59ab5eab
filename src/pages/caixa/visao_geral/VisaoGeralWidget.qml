import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The figures of the terminal's open cash operation, for a user who may see them and with the internet on.
Page {
    id: root

    required property VisaoGeralModel pageModel
    readonly property real sideMargin: root.pageModel.sideMargin(root.width)
    readonly property int cardColumns: root.pageModel.cardColumns(root.width)

    objectName: "visaoGeralPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ProtectedWidget {
        anchors.fill: parent
        gate: root.pageModel.gate
        content: Component {
            LoadingWrapper {
                anchors.fill: parent
                isLoading: root.pageModel.loading
                message: "Buscando dados"

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    ToolBar {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        Material.background: Theme.primaryBackground
                        Material.elevation: 0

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
                            objectName: "visaoGeralTitulo"
                            anchors.centerIn: parent
                            textStyle: Theme.titleLarge
                            text: "Visão Geral"
                        }
                    }

                    Flickable {
                        id: rolagem
                        objectName: "visaoGeralRolagem"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        contentHeight: coluna.implicitHeight + 32
                        clip: true

                        ColumnLayout {
                            id: coluna
                            objectName: "visaoGeralConteudo"
                            x: root.sideMargin
                            y: 16
                            width: rolagem.width - 2 * root.sideMargin
                            spacing: 20

                            StyledText {
                                objectName: "visaoGeralPeriodo"
                                Layout.fillWidth: true
                                textStyle: Theme.titleMedium
                                color: Theme.primaryText
                                wrapMode: Text.Wrap
                                text: root.pageModel.periodo
                            }

                            Rectangle {
                                objectName: "visaoGeralFaturamento"
                                visible: root.pageModel.mostraFaturamento
                                Layout.fillWidth: true
                                Layout.preferredHeight: faturamentoColuna.implicitHeight + 32
                                radius: 12
                                color: "white"

                                ColumnLayout {
                                    id: faturamentoColuna
                                    anchors.fill: parent
                                    anchors.margins: 16
                                    spacing: 12
                                    StyledText {
                                        textStyle: Theme.titleMedium
                                        color: Theme.primaryText
                                        text: "Faturamento por Meio Pagamento"
                                    }
                                    AppPieChart {
                                        id: pizza
                                        objectName: "visaoGeralPizza"
                                        // The card's width: the titles of small sections are read beside the pie.
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: pizza.implicitWidth
                                        Layout.preferredHeight: pizza.implicitHeight
                                        backgroundColor: "white"
                                        values: root.pageModel.chartValues
                                        colors: root.pageModel.chartColors
                                        radius: [100]
                                        borderColors: ["transparent"]
                                        centerSpaceRadius: 0
                                    }
                                }
                            }

                            ColumnLayout {
                                objectName: "visaoGeralLegenda"
                                visible: root.pageModel.legenda.length > 0
                                Layout.fillWidth: true
                                spacing: 8

                                Repeater {
                                    model: root.pageModel.legenda

                                    RowLayout {
                                        id: linha
                                        required property int index
                                        required property var modelData
                                        objectName: "legendaLinha" + linha.index
                                        Layout.fillWidth: true
                                        spacing: 10

                                        Rectangle {
                                            Layout.alignment: Qt.AlignVCenter
                                            width: 12
                                            height: 12
                                            radius: 6
                                            color: linha.modelData.cor
                                        }
                                        StyledText {
                                            objectName: "legendaNome"
                                            Layout.fillWidth: true
                                            textStyle: Theme.bodyMedium
                                            wrapMode: Text.Wrap
                                            text: linha.modelData.nome
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                        StyledText {
                                            objectName: "legendaValor"
                                            textStyle: Theme.bodyMedium
                                            text: linha.modelData.valor
                                        }
                                    }
                                }
                            }

                            GridLayout {
                                id: grade
                                objectName: "visaoGeralCards"
                                Layout.fillWidth: true
                                columns: root.cardColumns
                                rowSpacing: 30
                                columnSpacing: 15

                                Repeater {
                                    model: root.pageModel.cards

                                    TotalOfSalesGraphPageWidget {
                                        id: cartao
                                        required property int index
                                        required property var modelData
                                        objectName: "visaoGeralCard" + cartao.index
                                        Layout.fillWidth: true
                                        Layout.maximumWidth: 200
                                        Layout.preferredHeight: 200
                                        Layout.maximumHeight: 200
                                        cardModel: root.pageModel.cardModel(cartao.index)
                                        cardColor: cartao.modelData.cor
                                        iconMode: cartao.modelData.iconMode
                                        title: cartao.modelData.titulo
                                        value: cartao.modelData.valor
                                        valueSize: cartao.modelData.valueSize
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
