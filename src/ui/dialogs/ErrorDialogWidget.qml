import QtQuick
import QtQuick.Layouts
import Pdv

// A failure notice. "Ok" runs the opener's action, which closes the dialog when it wants to.
DialogFrame {
    id: root

    required property string title
    required property string message

    contentItem: DialogCard {
        DialogHeader {
            error: true
            iconName: "alert"
            title: root.title
        }
        BodyText {
            objectName: "message"
            Layout.fillWidth: true
            Layout.topMargin: 24
            size: 18
            text: root.message
        }
        DialogButton {
            objectName: "okButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            buttonWidth: 90
            buttonHeight: 35
            text: "Ok"
            action: function () { return root.session.run("ok") }
        }
    }
}
