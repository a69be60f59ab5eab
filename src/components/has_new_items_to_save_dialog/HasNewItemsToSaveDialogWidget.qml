import QtQuick
import QtQuick.Layouts
import Pdv

// Leaving a sale with lines not saved yet: leave as it is, or save and leave. Only its two buttons end it;
// a tap beside the card only takes the keyboard focus away.
DialogFrame {
    id: root
    objectName: "hasNewItemsToSaveDialog"

    required property HasNewItemsToSaveDialogModel model

    dismissible: false

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    contentItem: DialogCard {
        maxHeight: 350

        TapHandler {
            onTapped: root.forceActiveFocus()
        }
        DialogHeader {
            iconName: "information"
            title: "Atenção"
        }
        BodyText {
            objectName: "pergunta"
            Layout.fillWidth: true
            Layout.leftMargin: 35
            Layout.topMargin: 8
            text: "Você tem novos items lançados. Deseja sair sem salvar?"
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                objectName: "sairSemSalvarButton"
                filled: false
                labelColor: "#57636C"
                text: "Sair sem salvar"
                action: function () { return root.model.sairSemSalvar() }
            }
            DialogButton {
                objectName: "salvarESairButton"
                fill: "#530CA3"
                buttonWidth: 130
                text: "Salvar e sair"
                action: function () { return root.model.salvarESair() }
            }
        }
    }
}
