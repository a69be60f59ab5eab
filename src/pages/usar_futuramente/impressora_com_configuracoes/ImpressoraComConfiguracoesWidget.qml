import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// A printer's settings: status, model, connection, characteristics and margins, and its deletion.
Page {
    id: root

    required property ImpressoraComConfiguracoesModel pageModel

    objectName: "impressoraComConfiguracoesPage"
    background: Rectangle {
        color: "white"
    }

    header: Pane {
        height: 100
        padding: 0
        Material.background: "#EEEEF5"
        Material.elevation: 2

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 16
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 0

            RowLayout {
                spacing: 4

                AppIconButton {
                    objectName: "voltarButton"
                    iconName: "arrow-left"
                    borderRadius: 20
                    action: function () { return root.pageModel.fechar() }
                }
                StyledText {
                    textStyle: Theme.bodyLarge
                    text: "Voltar"
                }
            }
            StyledText {
                objectName: "nomeImpressora"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                textStyle: TextStyleHelper.override(Theme.titleLarge, {color: Theme.secondary})
                text: root.pageModel.nomeImpressora
                elide: Text.ElideRight
            }
        }
    }

    // A tap outside the fields takes the focus from them, which also closes the on-screen keyboard.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            objectName: "conteudo"
            width: Math.min(800, root.width) - 40
            x: (root.width - width) / 2
            y: 16
            spacing: 20

            ReservedSwitchRow {
                objectName: "statusSwitch"
                Layout.fillWidth: true
                title: "Status"
                subtitle: "Ative ou desative a impressora"
                checked: root.pageModel.switchListTileValue
                onToggled: (value) => root.pageModel.switchListTileValue = value
            }

            AppDropDown {
                objectName: "modeloDropDown"
                Layout.fillWidth: true
                hintText: "Modelo da Impressora"
                options: root.pageModel.modeloOptions
                controller: root.pageModel.dropDownValueController
                borderRadius: 8
                borderWidth: 1
                borderColor: Theme.customColor2
            }

            ReservedSection {
                Layout.fillWidth: true
                title: "Conexão"

                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelMedium
                    fallbackColor: Theme.secondaryText
                    text: "Especifique as impressoras por tipo de impressão"
                    wrapMode: Text.Wrap
                }
                AppRadioButton {
                    objectName: "conexaoRadio"
                    options: ["Ethernet", "USB"]
                    controller: root.pageModel.radioButtonValueController
                }
                ReservedTextField {
                    objectName: "enderecoField"
                    Layout.fillWidth: true
                    label: "Endereço (IP, MAC ou path USB)"
                    controller: root.pageModel.textController1
                }
                ReservedTextField {
                    objectName: "portaField"
                    Layout.fillWidth: true
                    label: "Porta, Pin ou USB"
                    controller: root.pageModel.textController2
                }
            }

            ReservedSection {
                Layout.fillWidth: true
                title: "Ajustes"

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    Repeater {
                        model: [
                            {titulo: "Características", options: ["Ficha", "Corte"], name: "caracteristicasGroup",
                             controller: root.pageModel.checkboxGroupValueController1},
                            {titulo: "Margens", options: ["Superior", "Inferior"], name: "margensGroup",
                             controller: root.pageModel.checkboxGroupValueController2}
                        ]

                        delegate: Rectangle {
                            id: card
                            required property var modelData

                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: cardColumn.implicitHeight + 24
                            radius: 12
                            color: "white"
                            border.width: 1
                            border.color: Theme.customColor2

                            ColumnLayout {
                                id: cardColumn
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 8

                                StyledText {
                                    textStyle: TextStyleHelper.override(Theme.titleSmall, {color: Theme.primaryText})
                                    text: card.modelData.titulo
                                }
                                AppCheckboxGroup {
                                    objectName: card.modelData.name
                                    Layout.fillWidth: true
                                    options: card.modelData.options
                                    controller: card.modelData.controller
                                    initialized: true
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: excluirRow.implicitHeight

                RowLayout {
                    id: excluirRow
                    anchors.left: parent.left
                    anchors.right: parent.right

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        StyledText {
                            textStyle: Theme.bodyLarge
                            text: "Excluir"
                        }
                        StyledText {
                            objectName: "excluirSubtitle"
                            Layout.fillWidth: true
                            textStyle: Theme.labelMedium
                            fallbackColor: Theme.secondaryText
                            text: "Clique no botão ao lado\npara exluir a impressora"
                            wrapMode: Text.Wrap
                        }
                    }
                    FFButtonWidget {
                        objectName: "excluirButton"
                        text: "Excluir"
                        action: function () { return root.pageModel.excluir() }
                        options: FFButtonOptions {
                            width: 110
                            height: 40
                            elevation: 1
                            borderRadius: 8
                            color: "white"
                            textStyle: TextStyleHelper.override(Theme.titleSmall, {color: Theme.accent2})
                        }
                    }
                }
            }

            ReservedButtonsRow {
                Layout.fillWidth: true
                Layout.topMargin: 8
                fecharAction: function () { return root.pageModel.fechar() }
                salvarAction: function () { return root.pageModel.salvar() }
            }
        }
    }
}
