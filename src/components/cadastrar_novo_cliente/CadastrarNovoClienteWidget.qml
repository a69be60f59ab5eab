import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The client form: name, documents, contact and, behind its switch, the address with the state and city
// lists of the locality service.
Page {
    id: root

    required property CadastrarNovoClienteModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastrarNovoClientePage"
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

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    component DropDownSection: ColumnLayout {
        id: section

        required property string label
        required property string hint
        required property list<string> options
        required property FormFieldController controller
        required property bool loading
        required property bool failed

        Layout.fillWidth: true
        spacing: 4

        StyledText {
            textStyle: Theme.labelMedium
            fallbackColor: Theme.secondaryText
            text: section.label
        }
        BusyIndicator {
            objectName: section.objectName + "Carregando"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 32
            implicitHeight: 32
            visible: section.loading
            running: section.loading
        }
        AppDropDown {
            objectName: section.objectName + "DropDown"
            Layout.fillWidth: true
            visible: !section.loading
            hintText: section.hint
            isSearchable: true
            searchHintText: "Pesquisar..."
            options: section.options
            controller: section.controller
            maxHeight: 300
            borderWidth: 1
            borderRadius: 8
            borderColor: Theme.customColor2
        }
        StyledText {
            objectName: section.objectName + "Falha"
            visible: section.failed
            textStyle: Theme.bodySmall
            fallbackColor: "#FF5963"
            text: "Não foi possível carregar a lista"
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: root.sideMargin
            y: 16
            width: scroll.width - 2 * root.sideMargin
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 80
                radius: 16
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    Rectangle {
                        objectName: "avatar"
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: root.pageModel.temNome ? "#D0EFDE" : "#E3E6E8"
                        Text {
                            objectName: "avatarIcone"
                            anchors.centerIn: parent
                            font.family: MdiFont.family
                            font.pixelSize: 28
                            color: root.pageModel.temNome ? "#0E8A4A" : "#57636C"
                            text: MdiFont.glyph("account-outline")
                        }
                    }
                    StyledText {
                        objectName: "nomeCabecalho"
                        Layout.fillWidth: true
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: root.pageModel.nomeCabecalho
                        elide: Text.ElideRight
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: fields.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: fields
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextController
                        label: "Nome do Cliente"
                        hint: "Digite o nome do Cliente"
                        errorText: root.pageModel.nomeErro
                    }
                    CadastroFormField {
                        objectName: "cnpjField"
                        Layout.fillWidth: true
                        controller: root.pageModel.cnpjTextController
                        label: "CNPJ"
                        hint: "Digite o CNPJ do Cliente"
                        mask: root.pageModel.cnpjMask
                        clearable: true
                        errorText: root.pageModel.cnpjErro
                    }
                    CadastroFormField {
                        objectName: "cpfField"
                        Layout.fillWidth: true
                        controller: root.pageModel.cpfTextController
                        label: "CPF"
                        hint: "Digite o CPF do Cliente"
                        mask: root.pageModel.cpfMask
                        clearable: true
                        errorText: root.pageModel.cpfErro
                    }
                    CadastroFormField {
                        objectName: "razaoSocialField"
                        Layout.fillWidth: true
                        controller: root.pageModel.razaoSocialTextController
                        label: "Razão Social"
                        hint: "Digite a Razão Social do Cliente"
                    }
                    CadastroFormField {
                        objectName: "telefoneField"
                        Layout.fillWidth: true
                        controller: root.pageModel.telefoneTextController
                        label: "Telefone"
                        hint: "Digite o telefone de contato do Cliente"
                        mask: root.pageModel.telefoneMask
                    }
                    CadastroFormField {
                        objectName: "emailField"
                        Layout.fillWidth: true
                        controller: root.pageModel.emailTextController
                        label: "E-mail"
                        hint: "Digite o e-mail do Cliente"
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: endereco.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: endereco
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            TapHandler {
                                onTapped: root.pageModel.checkboxListTileValue = !root.pageModel.checkboxListTileValue
                            }
                            StyledText {
                                Layout.fillWidth: true
                                textStyle: Theme.bodyLarge
                                text: root.pageModel.enderecoTitulo
                            }
                            StyledText {
                                Layout.fillWidth: true
                                textStyle: Theme.labelMedium
                                fallbackColor: Theme.secondaryText
                                text: "Ative para adicionar o endereço do Cliente"
                                wrapMode: Text.Wrap
                            }
                        }
                        AppCheckBox {
                            id: enderecoCheck
                            objectName: "enderecoCheck"
                            checked: root.pageModel.checkboxListTileValue
                            onToggled: root.pageModel.checkboxListTileValue = enderecoCheck.checked
                        }
                    }

                    ColumnLayout {
                        objectName: "enderecoSecao"
                        Layout.fillWidth: true
                        visible: root.pageModel.checkboxListTileValue
                        spacing: 12

                        CadastroFormField {
                            objectName: "cepField"
                            Layout.fillWidth: true
                            controller: root.pageModel.cepTextController
                            label: "CEP"
                            hint: "Digite o CEP"
                            mask: root.pageModel.textFieldMask1
                        }
                        CadastroFormField {
                            objectName: "ruaField"
                            Layout.fillWidth: true
                            controller: root.pageModel.ruaTextController
                            label: "Logradouro (Rua/Avenida/...)"
                            hint: "Digite a Rua/Avenida/..."
                        }
                        CadastroFormField {
                            objectName: "numeroField"
                            Layout.fillWidth: true
                            controller: root.pageModel.numeroTextController
                            label: "Número"
                            hint: "Digite o número"
                        }
                        CadastroFormField {
                            objectName: "complementoField"
                            Layout.fillWidth: true
                            controller: root.pageModel.complementoTextController
                            label: "Complemento"
                            hint: "Informe o complemento"
                        }
                        CadastroFormField {
                            objectName: "bairroField"
                            Layout.fillWidth: true
                            controller: root.pageModel.bairroTextController
                            label: "Bairro"
                            hint: "Informe o bairro"
                        }
                        DropDownSection {
                            objectName: "estado"
                            visible: root.pageModel.estadoVisivel
                            label: "Estado"
                            hint: "Estado..."
                            options: root.pageModel.opcoesEstados
                            controller: root.pageModel.estadoValueController
                            loading: root.pageModel.estadosCarregando
                            failed: root.pageModel.estadosFalhou
                        }
                        DropDownSection {
                            objectName: "cidade"
                            visible: root.pageModel.cidadeVisivel
                            label: "Cidade"
                            hint: "Cidade..."
                            options: root.pageModel.opcoesCidades
                            controller: root.pageModel.cidadeValueController
                            loading: root.pageModel.cidadesCarregando
                            failed: root.pageModel.cidadesFalhou
                        }
                    }
                }
            }

            AppButton {
                objectName: "salvarButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                Layout.preferredHeight: 40
                Material.background: Theme.primary
                Material.foreground: "white"
                onClicked: {
                    if (!root.pageModel.salvando)
                        root.pageModel.salvar()
                }
                contentItem: Item {
                    implicitHeight: 24
                    Text {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.titleSmall.font
                        color: "white"
                        text: "Salvar"
                        visible: !root.pageModel.salvando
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
}
