import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The terminal's last closings, as the back office lists them, each with the reprint of its report.
Page {
    id: root

    required property HistoricoEncerramentosModel pageModel

    objectName: "historicoEncerramentosPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: Theme.primaryBackground
        Material.elevation: 0
        height: 56

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            spacing: 8
            AppIconButton {
                objectName: "voltarButton"
                Layout.alignment: Qt.AlignVCenter
                iconName: "arrow-left"
                borderRadius: 20
                action: function () { root.pageModel.voltar() }
            }
            StyledText {
                objectName: "encerramentosTitulo"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                textStyle: Theme.titleLarge
                text: "Histórico de Encerramentos"
            }
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Read once the first frame is up, so the page shows at once.
    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StyledText {
                objectName: "encerramentosCabecalho"
                textStyle: Theme.titleMedium
                color: Theme.primaryText
                text: "Últimos Encerramentos"
            }
            Text {
                font.family: MdiFont.family
                font.pixelSize: 22
                color: Theme.secondaryText
                text: MdiFont.glyph("receipt-text-outline")
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.alternate
        }

        // The failure takes the list's place: an unread history is not an empty one.
        StyledText {
            objectName: "encerramentosFalha"
            Layout.fillWidth: true
            visible: root.pageModel.falha !== ""
            textStyle: Theme.bodyMedium
            fallbackColor: Theme.error
            wrapMode: Text.Wrap
            text: root.pageModel.falha
        }

        ListaVaziaWidget {
            objectName: "encerramentosVazio"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.pageModel.vazia
            text: "Nenhum fechamento de caixa encontrado."
        }

        ListView {
            id: lista
            objectName: "encerramentosLista"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.pageModel.falha === "" && !root.pageModel.vazia
            clip: true
            spacing: 12
            model: root.pageModel.encerramentos

            delegate: Rectangle {
                id: card
                required property int index
                required property string responsavel
                required property string abertura
                required property string encerramento
                required property bool imprimindo

                objectName: "encerramentoCard" + card.index
                width: lista.width
                implicitHeight: conteudo.implicitHeight + 24
                radius: 12
                color: Theme.secondaryBackground
                border.width: 1
                border.color: "#14000000"

                ColumnLayout {
                    id: conteudo
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "cardResponsavel"
                                Layout.fillWidth: true
                                font.family: Theme.titleSmall.font.family
                                font.pixelSize: 16
                                font.bold: true
                                color: Theme.primaryText
                                elide: Text.ElideRight
                                text: card.responsavel
                            }
                            StyledText {
                                objectName: "cardResponsavelLegenda"
                                textStyle: Theme.labelSmall
                                fallbackColor: Theme.secondaryText
                                text: "Responsável"
                            }
                        }
                        FFButtonWidget {
                            objectName: "cardImprimir"
                            text: "Imprimir"
                            iconName: "printer"
                            options: FFButtonOptions {
                                height: 40
                                color: Theme.primary
                                borderRadius: 8
                                textStyle: Theme.titleSmall
                            }
                            action: function () { return root.pageModel.imprimir(card.index) }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            StyledText {
                                textStyle: Theme.labelSmall
                                fallbackColor: Theme.secondaryText
                                text: "Abertura"
                            }
                            StyledText {
                                objectName: "cardAbertura"
                                textStyle: Theme.bodyMedium
                                text: card.abertura
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            StyledText {
                                Layout.alignment: Qt.AlignRight
                                textStyle: Theme.labelSmall
                                fallbackColor: Theme.secondaryText
                                text: "Encerramento"
                            }
                            StyledText {
                                objectName: "cardEncerramento"
                                Layout.alignment: Qt.AlignRight
                                textStyle: Theme.bodyMedium
                                text: card.encerramento
                            }
                        }
                    }
                }
            }
        }
    }

    // The printer picker over the page, while the model holds one.
    Popup {
        id: pickerPopup
        readonly property SelectPrinterFromListModel alvo: root.pageModel.picker
        property SelectPrinterFromListModel atual: null
        objectName: "encerramentosPicker"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        focus: true
        padding: 0
        background: null
        closePolicy: Popup.CloseOnEscape
        Overlay.modal: Rectangle {
            color: "#8A000000"
        }
        onAlvoChanged: {
            if (pickerPopup.alvo) {
                pickerPopup.atual = pickerPopup.alvo
                pickerPopup.open()
            } else {
                pickerPopup.close()
                pickerPopup.atual = null
            }
        }
        onClosed: root.pageModel.fecharPicker()
        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            MouseArea {
                anchors.fill: parent
                onClicked: root.pageModel.fecharPicker()
            }
            Loader {
                anchors.fill: parent
                active: pickerPopup.atual !== null
                sourceComponent: Item {
                    // A tap inside the picker, outside its controls, only takes the focus away.
                    MouseArea {
                        readonly property bool tapAway: true
                        anchors.fill: pickerView
                        onClicked: pickerView.forceActiveFocus()
                    }
                    SelectPrinterFromListWidget {
                        id: pickerView
                        anchors.centerIn: parent
                        model: pickerPopup.atual
                    }
                }
            }
        }
    }
}
