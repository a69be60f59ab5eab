import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The products of the local tables, behind the menu permission: searched as the operator types, opened to
// edit, started anew, or copied into a new one.
Page {
    id: root

    required property CadastroProdutosModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 16

    objectName: "cadastroProdutosPage"
    background: Rectangle {
        color: "#EEEEF5"
    }

    header: ToolBar {
        Material.background: "#EEEEF5"
        Material.elevation: 0
        height: 40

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
            objectName: "cadastroTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageModel.titulo
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    component ProdutoBadge: Rectangle {
        implicitWidth: 44
        implicitHeight: 44
        radius: 22
        color: Qt.rgba(0, 0.4, 0.6, 0.12)
        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 22
            color: "#006699"
            text: MdiFont.glyph("briefcase")
        }
    }

    // The gate sizes itself by its parent; a box of no implicit size keeps the page's size out of that loop.
    Item {
        anchors.fill: parent

        ProtectedWidget {
            anchors.fill: parent
            gate: root.pageModel.frame.gate
            content: Component {
                Item {
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 12

                        Rectangle {
                            objectName: "escolhaCartao"
                            Layout.fillWidth: true
                            Layout.leftMargin: root.sideMargin
                            Layout.rightMargin: root.sideMargin
                            Layout.topMargin: 8
                            Layout.preferredHeight: 90
                            visible: root.pageModel.temEscolha
                            color: "white"
                            radius: 12
                            border.width: 2
                            border.color: "#14AE5C"

                            RowLayout {
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 12
                                ProdutoBadge {}
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    StyledText {
                                        objectName: "escolhaNome"
                                        Layout.fillWidth: true
                                        textStyle: Theme.titleSmall
                                        color: Theme.primaryText
                                        text: root.pageModel.escolhaNome
                                    }
                                    StyledText {
                                        objectName: "escolhaGrupo"
                                        Layout.fillWidth: true
                                        textStyle: Theme.bodySmall
                                        fallbackColor: "#6D6E74"
                                        text: root.pageModel.escolhaGrupo
                                    }
                                }
                                StyledText {
                                    objectName: "escolhaValor"
                                    textStyle: Theme.titleSmall
                                    color: Theme.primaryText
                                    text: root.pageModel.escolhaValor
                                }
                            }
                        }

                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 8
                            Layout.preferredWidth: Math.min(600, root.width - 32)
                            Layout.preferredHeight: 40
                            radius: 20
                            color: "white"
                            border.width: 1
                            border.color: Theme.customColor2

                            TextField {
                                placeholderTextColor: Theme.subText
                                id: search
                                objectName: "pesquisarField"
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                // Up to the clear button: the whole box takes the tap that starts typing.
                                anchors.right: parent.right
                                anchors.rightMargin: 40
                                anchors.verticalCenter: parent.verticalCenter
                                placeholderText: "Pesquisar"
                                font: Theme.bodyMedium.font
                                background: Item {}
                                Component.onCompleted: search.text = root.pageModel.pesquisaFieldTextController.text
                                onTextEdited: root.pageModel.pesquisar(search.text)
                                Connections {
                                    target: root.pageModel.pesquisaFieldTextController
                                    function onTextChanged() {
                                        if (search.text !== root.pageModel.pesquisaFieldTextController.text)
                                            search.text = root.pageModel.pesquisaFieldTextController.text
                                    }
                                }
                            }
                            Text {
                                objectName: "limparPesquisa"
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                visible: search.text !== ""
                                font.family: MdiFont.family
                                font.pixelSize: 20
                                color: Theme.secondaryText
                                text: MdiFont.glyph("close")
                                TapHandler {
                                    onTapped: root.pageModel.limpar()
                                }
                                KeyStop {
                                    onActivated: root.pageModel.limpar()
                                }
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: root.sideMargin
                            Layout.rightMargin: root.sideMargin

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                StyledText {
                                    textStyle: Theme.labelSmall
                                    fallbackColor: "#003366"
                                    text: "Produtos Cadastrados"
                                }
                                Row {
                                    spacing: 6
                                    StyledText {
                                        objectName: "cadastroQuantidade"
                                        anchors.verticalCenter: parent.verticalCenter
                                        textStyle: Theme.headlineSmall
                                        fallbackColor: "#006699"
                                        text: root.pageModel.quantidadeTexto
                                    }
                                    AppIconButton {
                                        objectName: "carrinhoButton"
                                        anchors.verticalCenter: parent.verticalCenter
                                        iconName: "cart-outline"
                                        borderRadius: 16
                                        action: function () { root.pageModel.carrinho() }
                                    }
                                }
                            }

                            Item {
                                Layout.preferredWidth: Math.min(250, root.width / 2)
                                Layout.alignment: Qt.AlignTop
                                implicitHeight: root.pageModel.copiando ? 40 : acoes.implicitHeight

                                Column {
                                    id: acoes
                                    objectName: "acoesPanel"
                                    width: parent.width
                                    visible: !root.pageModel.copiando
                                    spacing: 4

                                    Rectangle {
                                        objectName: "acoesHeader"
                                        width: parent.width
                                        height: 40
                                        radius: 10
                                        color: "#003366"
                                        StyledText {
                                            anchors.left: parent.left
                                            anchors.leftMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            textStyle: Theme.titleSmall
                                            fallbackColor: "white"
                                            text: "Ações"
                                        }
                                        Text {
                                            anchors.right: parent.right
                                            anchors.rightMargin: 12
                                            anchors.verticalCenter: parent.verticalCenter
                                            font.family: MdiFont.family
                                            font.pixelSize: 22
                                            color: "white"
                                            text: MdiFont.glyph(root.pageModel.expandido ? "chevron-up" : "chevron-down")
                                        }
                                        TapHandler {
                                            onTapped: root.pageModel.expandido = !root.pageModel.expandido
                                        }
                                        KeyStop {
                                            onActivated: root.pageModel.expandido = !root.pageModel.expandido
                                        }
                                    }
                                    Repeater {
                                        model: root.pageModel.expandido
                                               ? [{ name: "novoButton", label: "Novo", icon: "plus" },
                                                  { name: "copiarButton", label: "Copiar", icon: "layers-outline" }]
                                               : []
                                        delegate: Rectangle {
                                            id: entrada
                                            required property var modelData
                                            objectName: entrada.modelData.name
                                            width: acoes.width
                                            height: 40
                                            radius: 8
                                            color: "white"
                                            Row {
                                                anchors.left: parent.left
                                                anchors.leftMargin: 12
                                                anchors.verticalCenter: parent.verticalCenter
                                                spacing: 8
                                                Text {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    font.family: MdiFont.family
                                                    font.pixelSize: 20
                                                    color: "#003366"
                                                    text: MdiFont.glyph(entrada.modelData.icon)
                                                }
                                                StyledText {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    textStyle: Theme.bodyMedium
                                                    text: entrada.modelData.label
                                                }
                                            }
                                            TapHandler {
                                                onTapped: entrada.modelData.name === "novoButton"
                                                          ? root.pageModel.novo() : root.pageModel.copiar()
                                            }
                                            KeyStop {
                                                onActivated: entrada.modelData.name === "novoButton"
                                                          ? root.pageModel.novo() : root.pageModel.copiar()
                                            }
                                        }
                                    }
                                }

                                Rectangle {
                                    objectName: "cancelarOperacaoButton"
                                    width: parent.width
                                    height: 40
                                    radius: 10
                                    visible: root.pageModel.copiando
                                    color: "#C34848"
                                    StyledText {
                                        anchors.centerIn: parent
                                        textStyle: Theme.titleSmall
                                        fallbackColor: "white"
                                        text: "Cancelar operação"
                                    }
                                    TapHandler {
                                        onTapped: root.pageModel.cancelarCopia()
                                    }
                                    KeyStop {
                                        onActivated: root.pageModel.cancelarCopia()
                                    }
                                }
                            }
                        }

                        // Products that could not be read are left out; the operator is told how many.
                        StyledText {
                            objectName: "omitidosTexto"
                            Layout.fillWidth: true
                            Layout.leftMargin: root.sideMargin
                            Layout.rightMargin: root.sideMargin
                            visible: text !== ""
                            textStyle: Theme.bodyMedium
                            fallbackColor: Theme.secondaryText
                            wrapMode: Text.WordWrap
                            text: root.pageModel.frame.omitidosTexto
                        }
                        ListView {
                            id: list
                            objectName: "produtosLista"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            spacing: 8
                            model: root.pageModel.linhas
                            // Pulled down past its top and let go: reload.
                            onDragEnded: {
                                if (list.contentY < list.originY - 64)
                                    root.pageModel.atualizar()
                            }
                            delegate: Rectangle {
                                id: row
                                required property int index
                                required property string nome
                                required property string nomeGrupo
                                required property string valor

                                objectName: "produtoRow" + row.index
                                x: root.sideMargin
                                width: ListView.view.width - 2 * root.sideMargin
                                height: 72
                                radius: 12
                                color: "white"

                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 12
                                    anchors.rightMargin: 12
                                    spacing: 12
                                    ProdutoBadge {}
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        StyledText {
                                            objectName: "produtoNome"
                                            Layout.fillWidth: true
                                            textStyle: Theme.titleSmall
                                            color: Theme.primaryText
                                            text: row.nome
                                            elide: Text.ElideRight
                                        }
                                        StyledText {
                                            objectName: "produtoGrupo"
                                            Layout.fillWidth: true
                                            textStyle: Theme.bodySmall
                                            fallbackColor: "#6D6E74"
                                            text: row.nomeGrupo
                                            elide: Text.ElideRight
                                        }
                                    }
                                    StyledText {
                                        objectName: "produtoValor"
                                        textStyle: Theme.titleSmall
                                        color: Theme.primaryText
                                        text: row.valor
                                    }
                                }
                                TapHandler {
                                    onTapped: root.pageModel.abrirProduto(row.index)
                                }
                                KeyStop {
                                    // A row among rows: the ring inside it, where the next row does not cover it.
                                    ringMargin: 0
                                    onActivated: root.pageModel.abrirProduto(row.index)
                                }
                            }
                        }
                    }

                    AppButton {
                        id: continuar
                        objectName: "continuarButton"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 24
                        width: 180
                        height: 40
                        visible: root.pageModel.copiando
                        opacity: 0
                        Material.background: "#003366"
                        Material.foreground: "white"
                        text: "Continuar"
                        onClicked: root.pageModel.continuar()
                        onVisibleChanged: if (continuar.visible) aparecer.restart()

                        SequentialAnimation {
                            id: aparecer
                            PauseAnimation { duration: 130 }
                            NumberAnimation {
                                target: continuar
                                property: "opacity"
                                from: 0
                                to: 1
                                duration: 320
                                easing.type: Easing.InOutQuad
                            }
                        }
                    }
                }
            }
        }
    }
}
