import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The complement-group form: a new group, or the one tapped in the list, written to the back office.
Page {
    id: root

    required property CadastrarNovoGrupoComplementosModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastrarNovoGrupoComplementosPage"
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
                implicitHeight: 76
                radius: 16
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    CadastroGroupBadge {
                        objectName: "formBadge"
                        iconColor: root.pageModel.badgeIcone
                        color: root.pageModel.badgeDisco
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StyledText {
                            objectName: "formNomeCabecalho"
                            Layout.fillWidth: true
                            textStyle: Theme.titleMedium
                            color: Theme.primaryText
                            text: root.pageModel.nomeCabecalho
                            elide: Text.ElideRight
                        }
                        StyledText {
                            objectName: "formSelecaoQuantidade"
                            textStyle: Theme.bodySmall
                            fallbackColor: Theme.secondaryText
                            text: root.pageModel.selecaoTexto
                        }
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

                    CadastroSwitchRow {
                        objectName: "statusSwitch"
                        Layout.fillWidth: true
                        title: "Status"
                        subtitle: "Ative ou desative o grupo de complementos"
                        checked: root.pageModel.status
                        onToggled: (checked) => root.pageModel.status = checked
                    }
                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.nomeTextFieldTextController
                        label: "Nome do grupo"
                        hint: "Digite o nome que aparecerá no PDV"
                        errorText: root.pageModel.nomeErro
                    }
                    CadastroSwitchRow {
                        objectName: "obrigatorioSwitch"
                        Layout.fillWidth: true
                        title: "Obrigatório"
                        subtitle: "Este grupo é obrigatório?"
                        checked: root.pageModel.obrigatorio
                        onToggled: (checked) => root.pageModel.obrigatorio = checked
                    }
                    StyledText {
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        text: "Complementos"
                    }
                    AppDropDown {
                        objectName: "complementosDropDown"
                        Layout.fillWidth: true
                        isMultiSelect: true
                        isSearchable: true
                        searchHintText: "Pesquise..."
                        hintText: root.pageModel.complementosHint
                        options: root.pageModel.complementoIds
                        optionLabels: root.pageModel.complementoNomes
                        multiSelectController: root.pageModel.selecaoController
                        maxHeight: 300
                        borderWidth: 1
                        borderRadius: 8
                        borderColor: Theme.customColor2
                    }
                    AppCheckBox {
                        id: quantidade
                        objectName: "quantidadeCheck"
                        Layout.fillWidth: true
                        checked: root.pageModel.quantidade
                        onToggled: root.pageModel.quantidade = quantidade.checked
                        contentItem: Column {
                            leftPadding: quantidade.indicator.width + quantidade.spacing
                            StyledText {
                                textStyle: Theme.bodyLarge
                                text: "Quantidade"
                            }
                            StyledText {
                                textStyle: Theme.labelMedium
                                fallbackColor: Theme.secondaryText
                                text: "Ative a seleção de quantidade Min e Max"
                            }
                        }
                    }
                    CadastroFormField {
                        objectName: "qtdMinField"
                        Layout.fillWidth: true
                        visible: root.pageModel.quantidade
                        controller: root.pageModel.qtdMinTextFieldTextController
                        label: "Quantidade mínima"
                        hint: "Digite a quantidade Minama ou deixe o campo vazio"
                        digitsOnly: true
                    }
                    CadastroFormField {
                        objectName: "qtdMaxField"
                        Layout.fillWidth: true
                        visible: root.pageModel.quantidade
                        controller: root.pageModel.qtdMaxTextFieldTextController
                        label: "Quantidade máxima"
                        hint: "Digite a quantidade Maxima ou deixe o campo vazio"
                        digitsOnly: true
                    }
                }
            }

            AppButton {
                objectName: "salvarButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                enabled: !root.pageModel.salvando
                Material.background: Theme.primary
                Material.foreground: "white"
                onClicked: root.pageModel.salvar()
                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        running: root.pageModel.salvando
                        visible: running
                        Material.accent: "white"
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !root.pageModel.salvando
                        font: Theme.titleSmall.font
                        color: "white"
                        text: "Salvar"
                    }
                }
            }
        }
    }
}
