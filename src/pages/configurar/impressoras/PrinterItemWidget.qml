import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// One printer: its name and address, and the switch that turns it on or off for this terminal.
Rectangle {
    id: root

    required property string nome
    required property string ip
    required property PrinterItemModel itemModel

    signal opened()

    height: 68
    radius: 12
    color: "white"
    border.width: 1
    border.color: Theme.customColor2

    // The whole row opens the form; the switch takes its own taps first.
    TapHandler {
        onTapped: root.opened()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            StyledText {
                objectName: "impressoraNome"
                Layout.fillWidth: true
                textStyle: Theme.titleSmall
                color: Theme.primaryText
                text: root.nome
                elide: Text.ElideRight
            }
            StyledText {
                objectName: "impressoraIp"
                Layout.fillWidth: true
                textStyle: Theme.bodySmall
                fallbackColor: "#6D6E74"
                text: root.ip
                elide: Text.ElideRight
            }
        }
        AppSwitch {
            id: control
            objectName: "impressoraSwitch"
            accent: "#B4DD2B"
            checked: root.itemModel.ativo
            onToggled: {
                root.itemModel.alternar(control.checked)
                // The model decides from here on, so a refused change puts the switch back.
                control.checked = Qt.binding(() => root.itemModel.ativo)
            }
        }
    }
}
