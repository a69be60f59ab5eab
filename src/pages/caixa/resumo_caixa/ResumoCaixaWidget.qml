import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A fixed summary of the cash register: every text and figure on it is the same for any terminal.
Page {
    id: root

    required property ResumoCaixaModel pageModel

    objectName: "resumoCaixaPage"
    background: Image {
        source: "image://imagens/bg_app-1.png"
        fillMode: Image.PreserveAspectCrop
    }

    header: ToolBar {
        height: 56
        Material.background: "transparent"
        Material.elevation: 0
        background: Image {
            source: "image://imagens/bg_app-1.png"
            fillMode: Image.PreserveAspectCrop
            clip: true
        }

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
            objectName: "resumoTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Resumo"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: cartao
        objectName: "resumoCartao"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: root.width >= 991 ? 300 : 16
        anchors.rightMargin: root.width >= 991 ? 300 : 16
        anchors.topMargin: 75
        height: linhas.implicitHeight + 80
        radius: 16
        color: "white"
        border.width: 1
        border.color: "#14000000"

        ColumnLayout {
            id: linhas
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 50
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 0

            Text {
                objectName: "resumoHello"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
                font.family: Theme.titleMedium.font.family
                font.pixelSize: 18
                font.bold: true
                color: Theme.primaryText
                text: "Hello World"
            }
            Repeater {
                model: 5

                ColumnLayout {
                    id: linha
                    required property int index
                    objectName: "resumoLinha" + linha.index
                    Layout.fillWidth: true
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                        StyledText {
                            Layout.fillWidth: true
                            textStyle: Theme.bodyMedium
                            text: "Método"
                        }
                        StyledText {
                            textStyle: Theme.labelSmall
                            text: "R$"
                        }
                        Text {
                            font.family: Theme.bodyMedium.font.family
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.primaryText
                            text: "1.152,45"
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Theme.alternate
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "resumoBadge"
        width: 68
        height: 68
        radius: 34
        anchors.horizontalCenter: cartao.horizontalCenter
        anchors.verticalCenter: cartao.top
        color: Theme.primary

        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 32
            color: "white"
            text: MdiFont.glyph("store")
        }
    }

    // The filter panel over the card: its header always, its entries only while open.
    Column {
        objectName: "resumoFiltro"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.left: parent.left
        z: 2

        Item {
            objectName: "resumoFiltroCabecalho"
            width: parent.width
            height: 45
            clip: true

            Image {
                anchors.fill: parent
                source: "image://imagens/bg_app-1.png"
                fillMode: Image.PreserveAspectCrop
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.titleSmall
                    color: Theme.primaryText
                    text: "Filtrar"
                }
                Text {
                    font.family: MdiFont.family
                    font.pixelSize: 28
                    color: Theme.primaryText
                    text: MdiFont.glyph(root.pageModel.filtroAberto ? "chevron-up" : "chevron-down")
                }
            }
            MouseArea {
                objectName: "resumoFiltroToque"
                anchors.fill: parent
                onClicked: root.pageModel.alternarFiltro()
            }
            KeyStop {
                ringMargin: 2
                onActivated: root.pageModel.alternarFiltro()
            }
        }

        Item {
            objectName: "resumoFiltroCorpo"
            visible: root.pageModel.filtroAberto
            width: parent.width
            height: root.pageModel.filtroAberto ? entradas.implicitHeight + 16 : 0

            MouseArea {
                anchors.fill: parent
                onClicked: root.pageModel.fecharFiltro()
            }
            Column {
                id: entradas
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 4

                Repeater {
                    model: 6

                    Rectangle {
                        id: entrada
                        required property int index
                        objectName: entrada.index === 0 ? "resumoFiltroGeral" : "resumoFiltroTerminal"
                        width: 200
                        height: 45
                        radius: 8
                        color: "white"

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            Text {
                                font.family: MdiFont.family
                                font.pixelSize: 20
                                color: Theme.primaryText
                                text: MdiFont.glyph(entrada.index === 0 ? "store" : "cellphone")
                            }
                            StyledText {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                textStyle: Theme.bodyMedium
                                text: entrada.index === 0 ? "Geral" : "terminal"
                            }
                        }
                    }
                }
            }
        }
    }
}
