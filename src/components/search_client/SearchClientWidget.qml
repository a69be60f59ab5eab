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
    // The row the search field's Enter chooses: the first match once something is typed, moved with the
    // arrow keys; none (-1) until then, so that Enter never closes the dialog without a client.
    property int realce: -1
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

    function escolherRealce() {
        if (root.realce >= 0 && root.realce < lista.count) {
            root.model.escolher(root.realce)
            root.realce = -1
        } else if (root.model.temSelecionado) {
            salvar.clicked()
        }
    }
    function moverRealce(passo) {
        root.realce = Math.max(-1, Math.min(lista.count - 1, root.realce + passo))
        if (root.realce >= 0)
            lista.positionViewAtIndex(root.realce, ListView.Contain)
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: Rectangle { // qmllint disable deferred-property-id
        id: box
        objectName: "searchClientDialog"
        radius: 16
        color: "white"

        // A tap outside the search field takes the keyboard away.
        MouseArea {
            readonly property bool tapAway: true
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
                onTextEdited: {
                    root.model.pesquisar(pesquisa.text)
                    root.realce = pesquisa.text !== "" ? 0 : -1
                }
                onAccepted: root.escolherRealce()
                Keys.onDownPressed: root.moverRealce(1)
                Keys.onUpPressed: root.moverRealce(-1)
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
                        // A row is a Tab stop, as every control a tap presses.
                        focusPolicy: Qt.StrongFocus
                        onClicked: root.model.escolher(index)
                        // The row goes into the band: the keys go back to the search, where Enter saves.
                        function escolherPorTecla() {
                            root.model.escolher(index)
                            root.realce = -1
                            pesquisa.forceActiveFocus(Qt.TabFocusReason)
                        }
                        Keys.onReturnPressed: escolherPorTecla()
                        Keys.onEnterPressed: escolherPorTecla()
                        Keys.onSpacePressed: escolherPorTecla()
                        Keys.onDownPressed: if (lista.itemAtIndex(index + 1)) lista.itemAtIndex(index + 1).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onUpPressed: if (index > 0 && lista.itemAtIndex(index - 1)) lista.itemAtIndex(index - 1).forceActiveFocus(Qt.TabFocusReason)
                        onActiveFocusChanged: if (activeFocus) lista.positionViewAtIndex(index, ListView.Contain)

                        FocusRing {
                            margin: 0
                            visible: parent.activeFocus || (pesquisa.activeFocus && clienteLinha.index === root.realce)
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
                    id: salvar
                    objectName: "salvarButton"
                    enabled: !root.model.busy
                    pressAction: function () { return root.model.salvar() }
                }
            }
        }
    }
}
