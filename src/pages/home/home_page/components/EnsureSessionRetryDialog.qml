import QtQuick
import QtQuick.Layouts
import Pdv

// The session could not be made usable: the reason, and one way on. A tap outside does not close it.
DialogFrame {
    id: root

    required property string mensagem

    dismissible: false

    contentItem: DialogCard {
        DialogHeader {
            error: true
            iconName: "alert"
            title: "Erro ao iniciar o aplicativo, contate o suporte"
        }
        BodyText {
            objectName: "retryReason"
            Layout.fillWidth: true
            Layout.topMargin: 16
            size: 16
            text: "Razão: " + root.mensagem
        }
        DialogButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            buttonWidth: 160
            buttonHeight: 40
            text: "Tentar novamente"
            action: function () { root.finish(true) }
        }
    }
}
