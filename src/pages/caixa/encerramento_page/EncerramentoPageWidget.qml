import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The closing of the register: the cash counted in the drawer, then the offer to print the report.
Page {
    id: root

    required property EncerramentoPageModel pageModel

    objectName: "encerramentoPage"
    // The page's own scope holds the keys that its amount field asks for.
    focus: true
    background: Image {
        source: "image://imagens/bg_app-1.png"
        fillMode: Image.PreserveAspectCrop
    }

    header: ToolBar {
        Material.background: "transparent"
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
            objectName: "encerramentoTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Encerrar Caixa"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Item {
            Layout.fillWidth: true
            Layout.maximumWidth: 600
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: card.height + 34

            Rectangle {
                id: card
                objectName: "encerramentoCard"
                y: 34
                width: parent.width
                height: cardColuna.implicitHeight + 64
                radius: 16
                color: "white"

                ColumnLayout {
                    id: cardColuna
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 16
                    y: 44
                    spacing: 8

                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Digite o valor em dinheiro no caixa"
                    }
                    TextField {
                        placeholderTextColor: Theme.subText
                        id: totalField
                        objectName: "totalField"
                        // The page opens for this amount: the keys go to it at once, and again after the
                        // first frame, once the window is ready to give them.
                        focus: true
                        Component.onCompleted: totalField.forceActiveFocus()
                        Timer {
                            running: true
                            interval: 0
                            onTriggered: totalField.forceActiveFocus()
                        }
                        onAccepted: root.pageModel.confirmarComPergunta()
                        Layout.fillWidth: true
                        placeholderText: "0,00"
                        horizontalAlignment: TextInput.AlignHCenter
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        validator: RegularExpressionValidator {
                            regularExpression: /[0-9,.]*/
                        }
                        text: root.pageModel.valorTexto
                        onTextEdited: root.pageModel.valorTexto = totalField.text
                    }
                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        textStyle: Theme.labelMedium
                        fallbackColor: Theme.secondaryText
                        text: "Total"
                    }
                    StyledText {
                        objectName: "totalErro"
                        Layout.alignment: Qt.AlignHCenter
                        visible: root.pageModel.valorErro !== ""
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.error
                        text: root.pageModel.valorErro
                    }
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 68
                height: 68
                radius: 34
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 32
                    color: "white"
                    text: MdiFont.glyph("currency-usd")
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        FFButtonWidget {
            objectName: "confirmarEncerramentoButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Confirmar encerramento"
            options: FFButtonOptions { width: 320; height: 48; borderRadius: 12; color: Theme.primary }
            action: function () { return root.pageModel.confirmar() }
            keyAction: function () { return root.pageModel.confirmarComPergunta() }
        }
    }

    // The printer picker over the page, while the model holds one.
    Popup {
        id: pickerPopup
        readonly property SelectPrinterFromListModel alvo: root.pageModel.picker
        property SelectPrinterFromListModel atual: null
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
                    // Taps on the picker stay with it.
                    MouseArea {
                        readonly property bool tapAway: true
                        anchors.fill: pickerView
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
