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
    // The keys open on the choice that keeps the items: one stray Enter must not throw them away.
    defaultButton: salvarESair

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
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
                id: salvarESair
                objectName: "salvarESairButton"
                fill: "#530CA3"
                buttonWidth: 130
                text: "Salvar e sair"
                action: function () { return root.model.salvarESair() }
            }
        }
    }
}
