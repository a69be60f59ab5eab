import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The password field with its error text and the two buttons.
ColumnLayout {
    id: root

    required property PinPassModel model

    spacing: 12

    Label {
        Layout.fillWidth: true
        text: "Digite a senha"
        font.pixelSize: 20
        horizontalAlignment: Text.AlignHCenter
    }
    TextField {
        id: senha
        objectName: "pinPassField"
        Layout.fillWidth: true
        echoMode: TextInput.Password
        enabled: !root.model.busy
        focus: true
        onAccepted: root.model.submit(senha.text)
    }
    Label {
        objectName: "pinPassError"
        Layout.fillWidth: true
        visible: root.model.errorText.length > 0
        text: root.model.errorText
        color: Theme.error
        wrapMode: Text.WordWrap
    }
    RowLayout {
        Layout.fillWidth: true
        Button {
            Layout.fillWidth: true
            text: "Cancelar"
            flat: true
            onClicked: root.model.cancel()
        }
        Button {
            objectName: "pinPassConfirm"
            Layout.fillWidth: true
            text: "Confirmar"
            enabled: !root.model.busy
            onClicked: root.model.submit(senha.text)
        }
    }
}
