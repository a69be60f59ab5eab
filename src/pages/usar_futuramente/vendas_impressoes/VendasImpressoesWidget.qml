import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The sales printing settings: the texts of the printouts, the automatic prints and the printer of each
// kind of print.
Page {
    id: root

    required property VendasImpressoesModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 16

    objectName: "vendasImpressoesPage"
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
            action: function () { return root.pageModel.fechar() }
        }
    }

    // A tap outside the fields takes the focus from them, which also closes the on-screen keyboard.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            objectName: "conteudo"
            x: root.sideMargin
            y: 12
            width: root.width - 2 * root.sideMargin
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                StyledText {
                    textStyle: Theme.headlineSmall
                    text: "Impressões"
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelMedium
                    fallbackColor: Theme.secondaryText
                    text: "Ajuste as configurações de impressão para as vendas"
                    wrapMode: Text.Wrap
                }
            }

            ReservedSection {
                Layout.fillWidth: true
                title: "Textos nas Impressões"

                ReservedTextField {
                    objectName: "cabecalhoField"
                    Layout.fillWidth: true
                    label: "Cabeçalho"
                    controller: root.pageModel.textController1
                }
                ReservedTextField {
                    objectName: "rodapeField"
                    Layout.fillWidth: true
                    label: "Rodapé"
                    controller: root.pageModel.textController2
                }
            }

            ReservedSection {
                Layout.fillWidth: true
                title: "Definições"

                ReservedSwitchRow {
                    objectName: "impressaoDetalhadaSwitch"
                    Layout.fillWidth: true
                    title: "Impressão Detalhada"
                    subtitle: "Imprime todos os detalhes da conta"
                    checked: root.pageModel.switchListTileValue1
                    onToggled: (value) => root.pageModel.switchListTileValue1 = value
                }
                ReservedSwitchRow {
                    objectName: "ticketVendaSwitch"
                    Layout.fillWidth: true
                    title: "Ticket de Venda"
                    subtitle: "Ativa a impressão automática do ticket de venda"
                    checked: root.pageModel.switchListTileValue2
                    onToggled: (value) => root.pageModel.switchListTileValue2 = value
                }
                ReservedSwitchRow {
                    objectName: "parcialEntregaSwitch"
                    Layout.fillWidth: true
                    title: "Parcial da Entrega"
                    subtitle: "Impressão automática da parcial da entrega"
                    checked: root.pageModel.switchListTileValue3
                    onToggled: (value) => root.pageModel.switchListTileValue3 = value
                }
            }

            ReservedSection {
                Layout.fillWidth: true
                title: "Impressoras"

                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelMedium
                    fallbackColor: Theme.secondaryText
                    text: "Especifique as impressoras por tipo de impressão"
                    wrapMode: Text.Wrap
                }
                AppDropDown {
                    objectName: "impressoesCaixaDropDown"
                    Layout.fillWidth: true
                    hintText: "Impressões de Caixa"
                    options: root.pageModel.impressoraOptions
                    optionLabels: root.pageModel.impressoraOptionLabels
                    controller: root.pageModel.dropDownValueController1
                    borderRadius: 8
                    borderWidth: 1
                    borderColor: Theme.customColor2
                }
                AppDropDown {
                    objectName: "conferenciaVendaDropDown"
                    Layout.fillWidth: true
                    hintText: "Conferência de Venda"
                    options: root.pageModel.impressoraOptions
                    optionLabels: root.pageModel.impressoraOptionLabels
                    controller: root.pageModel.dropDownValueController2
                    borderRadius: 8
                    borderWidth: 1
                    borderColor: Theme.customColor2
                }
                AppDropDown {
                    objectName: "relatoriosDropDown"
                    Layout.fillWidth: true
                    hintText: "Relatórios"
                    options: root.pageModel.impressoraOptions
                    optionLabels: root.pageModel.impressoraOptionLabels
                    controller: root.pageModel.dropDownValueController3
                    borderRadius: 8
                    borderWidth: 1
                    borderColor: Theme.customColor2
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
