pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// Picks the sale's client: a search over the registered clients, the chosen one in a band above the list,
// "Novo Cliente" for one made on the spot. Closes with true after "Salvar", with nothing otherwise.
DialogFrame {
    id: root

    required property SearchClientModel model
    readonly property real windowHeight: root.parent ? root.parent.height : 600

    width: Math.min(600, (root.parent ? root.parent.width : 632) - 32)
    height: root.windowHeight * 0.7

    Connections {
        target: root.model
        function onCloseRequested(saved) {
            root.finish(saved ? true : null)
        }
        function onScrollToTopRequested() {
            scrollAnimation.restart()
        }
    }
    onOpened: root.model.start()

    // The content's parts name each other; it is made with the control either way.
    contentItem: Rectangle { // qmllint disable deferred-property-id
        id: box
        objectName: "searchClientDialog"
        radius: 16
        color: "white"

        // A tap outside the search field takes the keyboard away.
        MouseArea {
            anchors.fill: parent
            onClicked: box.forceActiveFocus()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.titleMedium
                    color: Theme.primaryText
                    text: "Selecione o cliente"
                }
                TovraBaseButton {
                    objectName: "novoClienteButton"
                    text: "+ Novo Cliente"
                    enabled: !root.model.busy
                    pressAction: function () { return root.model.novoCliente() }
                }
            }

            TextField {
                placeholderTextColor: Theme.subText
                id: pesquisa
                objectName: "pesquisaField"
                leftPadding: 12
                Layout.fillWidth: true
                placeholderText: "Pesquisar"
                rightPadding: 40
                text: root.model.textController.text
                onTextEdited: root.model.pesquisar(pesquisa.text)
                background: Rectangle {
                    radius: 8
                    color: "white"
                    border.width: 1
                    border.color: pesquisa.activeFocus ? "#006699" : "#D8E4EE"
                }
                ToolButton {
                    objectName: "limparPesquisa"
                    visible: pesquisa.text !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: Text {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: Theme.secondaryText
                        text: MdiFont.glyph("close")
                    }
                    onClicked: root.model.limparPesquisa()
                }
            }

            Rectangle {
                objectName: "clienteSelecionadoBand"
                visible: root.model.temSelecionado
                Layout.fillWidth: true
                implicitHeight: band.implicitHeight + 16
                radius: 8
                color: "#B2E5CA"
                RowLayout {
                    id: band
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 10
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: "#B4DD2B"
                        Text {
                            anchors.centerIn: parent
                            font.family: MdiFont.family
                            font.pixelSize: 20
                            color: "white"
                            text: MdiFont.glyph("account")
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StyledText {
                            objectName: "selecionadoNome"
                            Layout.fillWidth: true
                            textStyle: Theme.titleSmall
                            color: Theme.primaryText
                            text: root.model.selecionadoNome
                            elide: Text.ElideRight
                        }
                        StyledText {
                            visible: root.model.selecionadoRazaoSocial !== ""
                            Layout.fillWidth: true
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.secondaryText
                            text: root.model.selecionadoRazaoSocial
                        }
                    }
                    ToolButton {
                        objectName: "removerSelecionado"
                        contentItem: Text {
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: MdiFont.family
                            font.pixelSize: 22
                            color: "#C34848"
                            text: MdiFont.glyph("trash-can-outline")
                        }
                        onClicked: root.model.removerSelecionado()
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: "#BECBD6"
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListaVaziaWidget {
                    objectName: "clientesVazio"
                    visible: root.model.listaVazia
                    width: parent.width
                    text: "Nenhum cliente encontrado."
                }

                ListView {
                    id: lista
                    objectName: "clientesList"
                    anchors.fill: parent
                    visible: !root.model.listaVazia
                    clip: true
                    spacing: 4
                    model: root.model.linhas

                    NumberAnimation {
                        id: scrollAnimation
                        target: lista
                        property: "contentY"
                        to: lista.originY
                        duration: 100
                        easing.type: Easing.InOutQuad
                    }

                    delegate: ItemDelegate {
                        id: clienteLinha
                        required property var modelData
                        required property int index
                        objectName: "cliente_" + modelData.id
                        width: lista.width
                        onClicked: root.model.escolher(index)
                        Keys.onReturnPressed: root.model.escolher(index)
                        Keys.onEnterPressed: root.model.escolher(index)

                        FocusRing {
                            anchors.margins: 0
                            visible: parent.activeFocus
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            Rectangle {
                                implicitWidth: 36
                                implicitHeight: 36
                                radius: 18
                                color: "#EEF2F6"
                                Text {
                                    anchors.centerIn: parent
                                    font.family: MdiFont.family
                                    font.pixelSize: 20
                                    color: Theme.secondaryText
                                    text: MdiFont.glyph("account")
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                StyledText {
                                    Layout.fillWidth: true
                                    textStyle: Theme.titleSmall
                                    color: Theme.primaryText
                                    text: clienteLinha.modelData.nome
                                    elide: Text.ElideRight
                                }
                                StyledText {
                                    visible: clienteLinha.modelData.razaoSocial !== ""
                                    Layout.fillWidth: true
                                    textStyle: Theme.bodySmall
                                    fallbackColor: Theme.secondaryText
                                    text: clienteLinha.modelData.razaoSocial
                                }
                                StyledText {
                                    visible: clienteLinha.modelData.documento !== ""
                                    Layout.fillWidth: true
                                    textStyle: Theme.bodySmall
                                    fallbackColor: Theme.secondaryText
                                    text: clienteLinha.modelData.documento
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                ReusableCancelButton {
                    objectName: "searchCancelButton"
                    action: function () { root.model.cancelar() }
                }
                TovraSalvarButton {
                    objectName: "salvarButton"
                    enabled: !root.model.busy
                    pressAction: function () { return root.model.salvar() }
                }
            }
        }
    }
}
