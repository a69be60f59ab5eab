import QtQuick
import QtQuick.Layouts
import Pdv

// "Meu Caixa" without a connection: only "Ok" closes it, and the screen then leaves for the home page.
DialogFrame {
    id: root

    required property string message

    dismissible: false
    height: 250

    contentItem: DialogCard {
        DialogHeader {
            error: true
            iconName: "alert"
            title: "Erro"
        }
        BodyText {
            objectName: "semInternetMessage"
            Layout.fillWidth: true
            Layout.topMargin: 24
            size: 18
            text: root.message
        }
        DialogButton {
            objectName: "semInternetOk"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            buttonWidth: 90
            buttonHeight: 35
            text: "Ok"
            action: function () { root.finish(true) }
        }
    }
}
