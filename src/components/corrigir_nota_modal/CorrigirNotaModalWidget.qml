import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The note number and the linked client before the note is issued again. At most 460 wide.
Item {
    id: root

    required property CorrigirNotaModalModel model

    objectName: "corrigirNotaModal"
    implicitWidth: 460
    implicitHeight: card.implicitHeight
    width: Math.min(460, parent ? parent.width - 32 : 460)
    height: card.implicitHeight

    FiscalDialogCard {
        id: card
        width: parent.width
        maxWidth: 460
        title: "Corrigir Nota"
        iconName: "receipt-text-outline"
        subtitle: "Ajuste o número da nota e/ou o cliente vinculado"

        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.labelLarge
            fallbackColor: Theme.secondaryText
            text: "Número da NFCe"
        }
        TextField {
            placeholderTextColor: Theme.subText
            id: numero
            objectName: "numeroField"
            Layout.fillWidth: true
            placeholderText: "Ex: 1042"
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            enabled: !root.model.processing
            text: root.model.numero.text
            onTextChanged: root.model.numero.text = numero.text
        }

        ClienteEscolhaSection {
            escolha: root.model.clientes
            selectText: "Selecionar cliente (opcional)"
            disabled: root.model.processing
        }

        FiscalDialogButtons {
            processing: root.model.processing
            cancelAction: function () { root.model.fechar() }
            confirmAction: function () { root.model.confirmar() }
        }
    }
}
