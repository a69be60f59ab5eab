import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// One print card in full: where and when it printed, each line with the printer's answer, and its reprints.
Page {
    id: root

    required property DetalheImpressaoModel pageModel

    component Glyph: Text {
        font.family: MdiFont.family
        font.pixelSize: 20
        color: Theme.secondaryText
    }

    component SectionCard: Rectangle {
        id: section
        default property alias content: corpo.data
        property string title
        property string badge

        Layout.fillWidth: true
        implicitHeight: corpo.implicitHeight + titulo.implicitHeight + 40
        radius: 12
        color: "white"
        border.width: 1
        border.color: Theme.customColor2

        RowLayout {
            id: titulo
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            StyledText {
                Layout.fillWidth: true
                textStyle: Theme.titleSmall
                color: Theme.primaryText
                text: section.title
            }
            Rectangle {
                visible: section.badge !== ""
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: badgeText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0.33, 0.05, 0.64, 0.1)
                StyledText {
                    id: badgeText
                    objectName: "badge"
                    anchors.centerIn: parent
                    textStyle: Theme.labelSmall
                    text: section.badge
                }
            }
        }
        ColumnLayout {
            id: corpo
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: titulo.bottom
            anchors.margins: 16
            spacing: 10
        }
    }

    component InfoRow: RowLayout {
        id: info
        property string icon
        property string caption
        property string value
        property bool emphasised: false

        Layout.fillWidth: true
        spacing: 10
        Glyph { text: MdiFont.glyph(info.icon) }
        StyledText {
            textStyle: Theme.bodySmall
            fallbackColor: Theme.secondaryText
            text: info.caption
        }
        StyledText {
            objectName: info.objectName + "Valor"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            textStyle: info.emphasised ? Theme.titleSmall : Theme.bodyMedium
            color: Theme.primaryText
            elide: Text.ElideRight
            text: info.value
        }
    }

    objectName: "detalheImpressaoPage"
    background: Rectangle {
        color: "#F1F4F8"
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    header: Rectangle {
        implicitHeight: 56
        color: "white"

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
            textStyle: Theme.titleMedium
            color: Theme.primaryText
            text: "Detalhes da Impressão"
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: coluna.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: coluna
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16

            SectionCard {
                title: "Informações Gerais"

                InfoRow {
                    objectName: "infoImpressora"
                    icon: "printer"
                    caption: "Impressora"
                    value: root.pageModel.impressoraNome
                    emphasised: true
                }
                InfoRow {
                    objectName: "infoCodigo"
                    icon: "receipt-text-outline"
                    caption: "Código da Venda"
                    value: root.pageModel.codigoTexto
                }
                InfoRow {
                    objectName: "infoHorario"
                    icon: "clock-outline"
                    caption: "Horário da Impressão"
                    value: root.pageModel.horarioTexto
                }
                InfoRow {
                    objectName: "infoMesa"
                    visible: root.pageModel.mostraMesa
                    icon: "table-furniture"
                    caption: "Mesa"
                    value: root.pageModel.numeroMesa
                }
                InfoRow {
                    objectName: "infoOrigem"
                    visible: root.pageModel.isBalcao
                    icon: "glass-mug-variant"
                    caption: "Origem"
                    value: "Balcão"
                }
            }

            SectionCard {
                title: "Produtos Impressos"
                badge: root.pageModel.itensTexto

                StyledText {
                    objectName: "semProdutos"
                    visible: root.pageModel.linhas.length === 0
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: Theme.bodyMedium
                    fallbackColor: Theme.secondaryText
                    text: "Nenhum produto encontrado nesta impressão"
                }

                Repeater {
                    model: root.pageModel.linhas
                    delegate: RowLayout {
                        id: linha
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 10

                        Glyph {
                            Layout.alignment: Qt.AlignTop
                            color: linha.modelData.status === "sucesso" ? "#0E7A41"
                                   : linha.modelData.status === "falha" ? "#C34848" : "#57636C"
                            text: MdiFont.glyph(linha.modelData.status === "sucesso" ? "check-circle"
                                                : linha.modelData.status === "falha" ? "close-circle" : "clock-outline")
                        }
                        // A positioner, not a layout: a wrapped text's height follows its width here, so a
                        // product's complements and notes push the next product down instead of running over it.
                        Column {
                            Layout.fillWidth: true
                            Layout.preferredHeight: implicitHeight
                            spacing: 2
                            StyledText {
                                objectName: "linhaNome"
                                width: parent.width
                                textStyle: Theme.titleSmall
                                color: Theme.primaryText
                                wrapMode: Text.WordWrap
                                text: linha.modelData.nome
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            StyledText {
                                objectName: "linhaQuantidade"
                                textStyle: Theme.bodySmall
                                fallbackColor: Theme.secondaryText
                                text: linha.modelData.quantidadeTexto
                            }
                            StyledText {
                                objectName: "linhaComplementos"
                                visible: text !== ""
                                width: parent.width
                                textStyle: Theme.bodySmall
                                wrapMode: Text.WordWrap
                                text: linha.modelData.complementosTexto
                            }
                            StyledText {
                                objectName: "linhaObservacoes"
                                visible: text !== ""
                                width: parent.width
                                textStyle: Theme.bodySmall
                                font.italic: true
                                wrapMode: Text.WordWrap
                                text: linha.modelData.observacoesTexto
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                FFButtonWidget {
                    objectName: "reimprimirButton"
                    Layout.fillWidth: true
                    text: "Reimprimir"
                    iconName: "printer"
                    options: FFButtonOptions { width: Infinity; height: 44 }
                    action: function () { return root.pageModel.reimprimir() }
                }
            }

            SectionCard {
                objectName: "cardReimpressoes"
                visible: root.pageModel.reimpressoes.length > 0 || root.pageModel.omitidosTexto !== ""
                title: "Reimpressões"
                badge: root.pageModel.vezesTexto

                // Reprints that could not be read are left out; the operator is told how many.
                StyledText {
                    objectName: "omitidosTexto"
                    Layout.fillWidth: true
                    visible: text !== ""
                    textStyle: Theme.bodySmall
                    fallbackColor: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    text: root.pageModel.omitidosTexto
                }

                Repeater {
                    model: root.pageModel.reimpressoes
                    delegate: RowLayout {
                        id: reimpressao
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 10

                        Glyph { text: MdiFont.glyph("replay") }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            StyledText {
                                objectName: "reimpressaoNome"
                                textStyle: Theme.bodyMedium
                                text: reimpressao.modelData.nome
                                elide: Text.ElideRight
                            }
                            StyledText {
                                objectName: "reimpressaoDetalhe"
                                textStyle: Theme.bodySmall
                                fallbackColor: Theme.secondaryText
                                text: reimpressao.modelData.detalhe
                            }
                        }
                    }
                }
            }
        }
    }
}
