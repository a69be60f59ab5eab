import QtQuick
import QtQuick.Layouts
import Pdv

// One event as one printer got it: who and when, how the printer answered, what went out and who
// reprinted it. The print button reprints; a tap anywhere else opens the detail.
Rectangle {
    id: root

    required property int index
    required property string impressoraNome
    required property string vendaTexto
    required property string usuario
    required property string statusTexto
    required property color statusCor
    required property string horaTexto
    required property string produtosTexto
    required property string tipoVenda
    required property string numeroMesa
    required property string reimpressoesTitulo
    required property var reimpressoes

    signal abrir()
    signal imprimir()

    component Glyph: Text {
        font.family: MdiFont.family
        font.pixelSize: 18
        color: Theme.secondaryText
    }

    objectName: "impressaoCard" + root.index
    implicitHeight: conteudo.implicitHeight + 24
    radius: 12
    color: "white"
    border.width: 1
    border.color: Theme.customColor2

    MouseArea {
        objectName: "impressaoCardArea"
        anchors.fill: parent
        onClicked: root.abrir()
    }
    KeyStop {
        cornerRadius: root.radius
        onActivated: root.abrir()
    }

    ColumnLayout {
        id: conteudo
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                RowLayout {
                    spacing: 6
                    Glyph { text: MdiFont.glyph("printer"); color: Theme.primary }
                    StyledText {
                        objectName: "cardImpressora"
                        Layout.fillWidth: true
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        elide: Text.ElideRight
                        text: root.impressoraNome
                    }
                }
                StyledText {
                    objectName: "cardVenda"
                    textStyle: Theme.bodyMedium
                    text: root.vendaTexto
                }
                RowLayout {
                    spacing: 6
                    Glyph { text: MdiFont.glyph("account") }
                    StyledText {
                        objectName: "cardUsuario"
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.secondaryText
                        elide: Text.ElideRight
                        text: root.usuario
                    }
                }
            }

            Rectangle {
                objectName: "cardStatus"
                Layout.alignment: Qt.AlignTop
                implicitWidth: statusText.implicitWidth + 20
                implicitHeight: statusText.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(root.statusCor.r, root.statusCor.g, root.statusCor.b, 0.15)
                border.color: root.statusCor
                border.width: 1

                StyledText {
                    id: statusText
                    objectName: "cardStatusTexto"
                    anchors.centerIn: parent
                    textStyle: Theme.labelMedium
                    color: root.statusCor
                    text: root.statusTexto
                }
            }
        }

        RowLayout {
            spacing: 6
            Glyph { text: MdiFont.glyph("clock-outline") }
            StyledText {
                objectName: "cardHora"
                textStyle: Theme.bodySmall
                text: root.horaTexto
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Glyph { text: MdiFont.glyph("receipt-text-outline") }
            StyledText {
                objectName: "cardProdutos"
                Layout.fillWidth: true
                textStyle: Theme.bodySmall
                maximumLineCount: 1
                elide: Text.ElideRight
                text: root.produtosTexto
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "cardMesa"
                visible: root.tipoVenda === "mesa" && root.numeroMesa !== ""
                implicitWidth: 44
                implicitHeight: 44
                radius: 22
                color: Theme.primary

                Glyph {
                    anchors.centerIn: parent
                    font.pixelSize: 30
                    color: Qt.rgba(1, 1, 1, 0.35)
                    text: MdiFont.glyph("table-furniture")
                }
                Text {
                    objectName: "cardMesaNumero"
                    anchors.centerIn: parent
                    font.family: Theme.titleSmall.font.family
                    font.pixelSize: 16
                    font.bold: true
                    color: "white"
                    text: root.numeroMesa
                }
            }

            ColumnLayout {
                objectName: "cardBalcao"
                visible: root.tipoVenda === "balcao"
                spacing: 0
                Glyph {
                    Layout.alignment: Qt.AlignHCenter
                    font.pixelSize: 22
                    text: MdiFont.glyph("glass-mug-variant")
                }
                StyledText {
                    textStyle: Theme.labelSmall
                    text: "Balcão"
                }
            }

            Item { Layout.fillWidth: true }

            Rectangle {
                objectName: "cardImprimir"
                implicitWidth: 44
                implicitHeight: 44
                radius: 22
                color: Theme.primary

                Glyph {
                    anchors.centerIn: parent
                    font.pixelSize: 22
                    color: "white"
                    text: MdiFont.glyph("printer")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.imprimir()
                }
                KeyStop {
                    cornerRadius: 22
                    onActivated: root.imprimir()
                }
            }
        }

        ColumnLayout {
            objectName: "cardReimpressoes"
            visible: root.reimpressoesTitulo !== ""
            Layout.fillWidth: true
            spacing: 4

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.customColor2
            }
            RowLayout {
                spacing: 6
                Glyph { text: MdiFont.glyph("replay") }
                StyledText {
                    objectName: "cardReimpressoesTitulo"
                    textStyle: Theme.labelMedium
                    text: root.reimpressoesTitulo
                }
            }
            Repeater {
                model: root.reimpressoes
                delegate: RowLayout {
                    id: linha
                    required property string modelData
                    Layout.fillWidth: true
                    spacing: 6
                    Glyph { font.pixelSize: 14; text: MdiFont.glyph("account") }
                    StyledText {
                        objectName: "cardReimpressao"
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.secondaryText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        text: linha.modelData
                    }
                }
            }
        }
    }
}
