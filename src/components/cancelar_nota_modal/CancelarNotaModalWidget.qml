import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The justification of the note's cancellation. At most 460 wide.
Item {
    id: root

    required property CancelarNotaModalModel model

    objectName: "cancelarNotaModal"
    implicitWidth: 460
    implicitHeight: card.implicitHeight
    width: Math.min(460, parent ? parent.width - 32 : 460)
    height: card.implicitHeight

    FiscalDialogCard {
        id: card
        width: parent.width
        maxWidth: 460
        title: "Cancelar Nota"
        iconName: "close-circle"
        subtitle: "Informe a justificativa para cancelamento da nota fiscal"

        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.labelLarge
            fallbackColor: Theme.secondaryText
            text: "Justificativa"
        }
        // Four lines tall, growing to five before it scrolls.
        ScrollView {
            id: rolagem
            Layout.fillWidth: true
            readonly property real linha: justificativa.font.pixelSize * 1.4
            Layout.preferredHeight: Math.min(Math.max(justificativa.implicitHeight, rolagem.linha * 4 + 24),
                                             rolagem.linha * 5 + 24)
            TextArea {
                placeholderTextColor: Theme.subText
                id: justificativa
                objectName: "justificativaField"
                wrapMode: TextArea.Wrap
                placeholderText: "Descreva o motivo do cancelamento"
                enabled: !root.model.processing
                text: root.model.justificativa.text
                onTextChanged: root.model.justificativa.text = justificativa.text
                background: Rectangle {
                    radius: 8
                    color: "white"
                    border.width: justificativa.activeFocus ? 2 : 1
                    border.color: root.model.errorText !== "" ? Theme.error
                                  : justificativa.activeFocus ? Theme.primary : Theme.customColor2
                }
            }
        }
        StyledText {
            objectName: "justificativaErro"
            visible: root.model.errorText !== ""
            Layout.fillWidth: true
            textStyle: Theme.bodySmall
            fallbackColor: Theme.error
            text: root.model.errorText
        }

        FiscalDialogButtons {
            confirmText: "Confirmar e Enviar"
            processing: root.model.processing
            cancelAction: function () { root.model.fechar() }
            confirmAction: function () { root.model.confirmar() }
        }
    }
}
