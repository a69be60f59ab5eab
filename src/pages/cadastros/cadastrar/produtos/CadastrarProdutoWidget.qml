import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The product form: a new product, an edit, or a copy of another, previewed in its header and saved to the
// back office.
Page {
    id: root

    required property CadastrarProdutoModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 16

    objectName: "cadastrarProdutoPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: "white"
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
            objectName: "formTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageModel.titulo
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Component.onCompleted: {
        root.pageModel.aplicarValoresIniciais()
        if (!root.pageModel.isEditing)
            nome.input.forceActiveFocus()
        // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
        Qt.callLater(() => root.pageModel.start()) // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The live preview: name, description and price as at the page's last redraw.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: root.sideMargin
                anchors.rightMargin: root.sideMargin
                spacing: 12

                Rectangle {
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
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "cabecalhoNome"
                        Layout.maximumWidth: root.width * 0.45
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: root.pageModel.cabecalhoNome
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    TextEdit {
                        objectName: "cabecalhoDescricao"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        font: Theme.bodySmall.font
                        color: "#6D6E74"
                        text: root.pageModel.cabecalhoDescricao
                    }
                }
                Flickable {
                    Layout.preferredWidth: Math.min(preco.implicitWidth, root.width * 0.3)
                    Layout.preferredHeight: preco.implicitHeight
                    contentWidth: preco.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    StyledText {
                        id: preco
                        objectName: "cabecalhoPreco"
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: root.pageModel.cabecalhoPreco
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroll
                anchors.fill: parent
                contentHeight: form.implicitHeight + 48
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: form
                    x: root.sideMargin
                    y: 16
                    width: scroll.width - 2 * root.sideMargin
                    spacing: 12

                    CadastroSwitchRow {
                        objectName: "statusSwitch"
                        Layout.fillWidth: true
                        title: "Status"
                        subtitle: "Ative ou desative o produto"
                        accent: "#B4DD2B"
                        checked: root.pageModel.ativo
                        onToggled: (checked) => root.pageModel.ativo = checked
                    }
                    StyledText {
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Informações do Produto"
                    }
                    CadastroFormField {
                        id: nome
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextFieldTextController
                        label: "Nome do Produto"
                        hint: "Digite o nome que aparecerá no PDV"
                        errorText: root.pageModel.nomeErro
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        Column {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            StyledText {
                                textStyle: Theme.labelMedium
                                fallbackColor: Theme.secondaryText
                                text: "Preço"
                            }
                            CadastroMoneyField {
                                id: precoField
                                objectName: "precoField"
                                width: parent.width
                                placeholderText: "Digite o valor do Produto"
                                controller: root.pageModel.precoTextFieldTextController
                                hasError: root.pageModel.precoErro !== ""
                                onEdited: (texto) => root.pageModel.precoEditado(texto)
                                onConcluded: root.pageModel.precoConcluido()
                            }
                            StyledText {
                                objectName: "precoFieldErro"
                                visible: root.pageModel.precoErro !== ""
                                textStyle: Theme.bodySmall
                                fallbackColor: "#C34848"
                                text: root.pageModel.precoErro
                            }
                        }
                        AppDropDown {
                            objectName: "unidadeDropDown"
                            Layout.preferredWidth: 90
                            Layout.alignment: Qt.AlignBottom
                            controller: root.pageModel.unidadeProdutoValueController
                            options: root.pageModel.unidadesOferecidas
                            // A new product starts at "UN"; the hint shows only on an edit stored without one.
                            hintText: "Unid."
                            borderWidth: 1
                            borderRadius: 8
                            borderColor: root.pageModel.unidadeErro !== "" ? "#C34848" : "#CCCCCC"
                            elevation: 2
                        }
                    }
                    StyledText {
                        objectName: "unidadeErro"
                        Layout.fillWidth: true
                        visible: root.pageModel.unidadeErro !== ""
                        horizontalAlignment: Text.AlignRight
                        textStyle: Theme.bodySmall
                        fallbackColor: "#C34848"
                        text: root.pageModel.unidadeErro
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        CadastroFormField {
                            id: ean
                            objectName: "eanField"
                            Layout.fillWidth: true
                            controller: root.pageModel.codigoEanTextFieldTextController
                            label: "Codigo EAN"
                            hint: "Ex: 7891234567890"
                            digitsOnly: true
                            errorText: root.pageModel.eanErro
                        }
                        AppIconButton {
                            objectName: "cameraButton"
                            Layout.alignment: Qt.AlignVCenter
                            iconName: "barcode-scan"
                            iconColor: "white"
                            buttonSize: 44
                            borderRadius: 22
                            fillColor: root.pageModel.cameraAberta ? "#B4DD2B" : "#57636C"
                            action: function () { root.pageModel.alternarCamera() }
                        }
                    }

                    StyledText {
                        textStyle: Theme.labelMedium
                        fallbackColor: Theme.secondaryText
                        text: "Grupo"
                    }
                    AppDropDown {
                        objectName: "grupoDropDown"
                        Layout.fillWidth: true
                        controller: root.pageModel.grupoProdutoValueController
                        options: root.pageModel.grupoIds
                        optionLabels: root.pageModel.grupoNomes
                        hintText: "Escolha o grupo do Produto"
                        borderWidth: 1
                        borderRadius: 8
                        borderColor: root.pageModel.grupoErro !== "" ? "#C34848" : "#CCCCCC"
                        maxHeight: 300
                    }
                    StyledText {
                        objectName: "grupoErro"
                        visible: root.pageModel.grupoErro !== ""
                        textStyle: Theme.bodySmall
                        fallbackColor: "#C34848"
                        text: root.pageModel.grupoErro
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        StyledText {
                            textStyle: Theme.labelMedium
                            fallbackColor: Theme.secondaryText
                            text: "Descrição"
                        }
                        TextArea {
                            placeholderTextColor: Theme.subText
                            id: descricao
                            objectName: "descricaoField"
                            width: parent.width
                            placeholderText: "Descreva o Produto"
                            font: Theme.bodyMedium.font
                            wrapMode: TextEdit.Wrap
                            // Clear of the border drawn around it.
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 12
                            bottomPadding: 12
                            height: Math.min(descricao.implicitHeight, descricao.font.pixelSize * 1.5 * 4 + 24)
                            Component.onCompleted: descricao.text = root.pageModel.descricaoTextFieldTextController.text
                            onTextChanged: {
                                if (root.pageModel.descricaoTextFieldTextController.text !== descricao.text)
                                    root.pageModel.descricaoTextFieldTextController.text = descricao.text
                            }
                            background: Rectangle {
                                implicitHeight: 48
                                radius: 8
                                color: "white"
                                border.width: descricao.activeFocus ? 2 : 1
                                border.color: descricao.activeFocus ? Theme.primary : "#CCCCCC"
                            }
                        }
                    }

                    AppDropDown {
                        objectName: "gruposComplementosPicker"
                        Layout.fillWidth: true
                        visible: root.pageModel.gruposComplementosPicker !== null
                        isMultiSelect: true
                        multiSelectController: root.pageModel.gruposComplementosPicker
                        options: root.pageModel.gruposComplementosIds
                        optionLabels: root.pageModel.gruposComplementosNomes
                        hintText: "Escolha os grupos de Complementos"
                        borderWidth: 1
                        borderRadius: 8
                        borderColor: "#CCCCCC"
                        maxHeight: 300
                    }
                    AppDropDown {
                        objectName: "impressorasPicker"
                        Layout.fillWidth: true
                        visible: root.pageModel.impressorasPicker !== null
                        isMultiSelect: true
                        multiSelectController: root.pageModel.impressorasPicker
                        options: root.pageModel.impressorasIds
                        optionLabels: root.pageModel.impressorasNomes
                        hintText: "Escolha as impressoras"
                        borderWidth: 1
                        borderRadius: 8
                        borderColor: "#CCCCCC"
                        maxHeight: 300
                    }

                    StyledText {
                        Layout.topMargin: 12
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Configurações Gerais"
                    }
                    Repeater {
                        model: [
                            { name: "favoritoCheck", label: "Favorito", key: "favorito" },
                            { name: "incideTaxaCheck", label: "Incide Taxa", key: "incideTaxa" },
                            { name: "abreComplementosCheck", label: "Abre Complementos", key: "abreComplementos" },
                            { name: "descontoCheck", label: "Permite desconto", key: "permiteDesconto" },
                            { name: "acrescimoCheck", label: "Permite acréscimo", key: "permiteAcrescimo" }
                        ]
                        delegate: AppCheckBox {
                            id: caixa
                            required property var modelData
                            objectName: caixa.modelData.name
                            text: caixa.modelData.label
                            font: Theme.bodyMedium.font
                            checked: root.pageModel[caixa.modelData.key]
                            onToggled: root.pageModel[caixa.modelData.key] = caixa.checked
                        }
                    }

                    AppButton {
                        objectName: "salvarButton"
                        Layout.alignment: Qt.AlignRight
                        Layout.preferredWidth: 180
                        Layout.preferredHeight: 48
                        Material.background: "#003366"
                        Material.foreground: "white"
                        onClicked: {
                            if (!root.pageModel.salvando)
                                root.pageModel.salvar()
                        }
                        contentItem: Item {
                            implicitHeight: 24
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                visible: !root.pageModel.salvando
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: MdiFont.family
                                    font.pixelSize: 20
                                    color: "white"
                                    text: MdiFont.glyph("check")
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    font: Theme.titleSmall.font
                                    color: "white"
                                    text: "Salvar"
                                }
                            }
                            BusyIndicator {
                                objectName: "salvarBusy"
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                running: root.pageModel.salvando
                                visible: root.pageModel.salvando
                                Material.accent: "white"
                            }
                        }
                    }
                }
            }

            Loader {
                objectName: "cameraLoader"
                anchors.top: parent.top
                anchors.topMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                active: root.pageModel.cameraAberta
                sourceComponent: CameraScannerPanel {
                    panelWidth: Math.max(280, Math.min(560, root.width * 0.92))
                    onCodeRead: function (code, format) {
                        root.pageModel.eanLido(code)
                    }
                }
            }
        }
    }

    Connections {
        target: root.pageModel
        function onEanPreenchido() {
            ean.input.cursorPosition = ean.input.length
        }
    }
}
