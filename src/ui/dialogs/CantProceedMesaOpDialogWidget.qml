import QtQuick
import QtQuick.Layouts
import Pdv

// The notice that a table operation can't go on: table sharing is on and the terminal is offline.
// Shown in a dialog or alone on the offline overlay.
DialogCard {
    id: root

    required property CantProceedMesaOpDialogModel model
    required property string title

    DialogHeader {
        title: root.title
    }
    BodyText {
        Layout.fillWidth: true
        Layout.leftMargin: 35
        Layout.topMargin: 8
        size: 14
        weight: 500
        text: "O compartilhamento de mesas está ativado, mas você está sem conexão com a internet. Conecte-se à internet ou desabilite o compartilhador."
    }
    Flow {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 15
        spacing: 10
        DialogButton {
            objectName: "retryButton"
            visible: root.model.hasRetry
            enabled: !root.model.isChecking
            buttonWidth: 160
            showLoadingIndicator: false
            text: root.model.isChecking ? "Verificando..." : "Tentar novamente"
            action: function () { root.model.retry() }
        }
        DialogButton {
            objectName: "exitButton"
            enabled: !root.model.isChecking
            buttonWidth: 90
            showLoadingIndicator: false
            fill: "#E5E7EB"
            labelColor: "#374151"
            text: "Sair"
            action: function () { root.model.sair() }
        }
    }
}
