pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The keypad of a table number. It keeps no text: each key goes to its owner's action. The physical
// keyboard reaches it too (digits of both rows, Backspace, both Enters, Escape); other keys go on.
DesktopKeypadArea {
    id: root

    required property MesaTecladoModel model
    // function(digit: string)
    required property var digitAction
    // function()
    required property var backspaceAction
    required property var cancelAction
    required property var confirmAction

    hasCancel: true
    implicitWidth: 400
    implicitHeight: root.Window.width > 0 && root.Window.width < 479 ? 320 : 360

    onDigit: function (digit) { TovraControls.run(root.digitAction, "TECLADO_MESA", digit) }
    onBackspace: TovraControls.run(root.backspaceAction, "TECLADO_MESA")
    onCancel: TovraControls.run(root.cancelAction, "TECLADO_MESA")
    onConfirm: TovraControls.run(root.confirmAction, "TECLADO_MESA")

    Component.onCompleted: root.requestKeypadFocus()

    component Key: AbstractButton {
        id: key
        property string label
        property string iconName
        focusPolicy: Qt.NoFocus
        hoverEnabled: false
        Layout.fillWidth: true
        Layout.fillHeight: true
        background: Rectangle {
            radius: 8
            color: key.pressed ? "#B8CCD8" : "white"
        }
        contentItem: Item {
            Text {
                anchors.centerIn: parent
                visible: key.iconName !== ""
                font.family: MdiFont.family
                font.pixelSize: 24
                color: "#14181B"
                text: key.iconName !== "" ? MdiFont.glyph(key.iconName) : ""
            }
            StyledText {
                anchors.centerIn: parent
                visible: key.iconName === ""
                textStyle: TextStyleHelper.override(Theme.titleLarge, {fontSize: 24, color: "#14181B"})
                text: key.label
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "#D0E1EA"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Repeater {
            model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]

            delegate: RowLayout {
                id: keyRow
                required property var modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                Repeater {
                    model: keyRow.modelData

                    delegate: Key {
                        id: digitKey
                        required property string modelData
                        objectName: "mesaKey" + digitKey.modelData
                        label: digitKey.modelData
                        onClicked: root.digit(digitKey.modelData)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            Key {
                objectName: "mesaKey0"
                label: "0"
                onClicked: root.digit("0")
            }
            Key {
                objectName: "mesaKeyBackspace"
                iconName: "backspace-outline"
                onClicked: root.backspace()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            spacing: 8

            FFButtonWidget {
                objectName: "mesaCancelarButton"
                Layout.fillWidth: true
                text: "Cancelar"
                options: FFButtonOptions {
                    height: 48
                    color: "#E0E3E7"
                    borderRadius: 8
                    textStyle: TextStyleHelper.override(Theme.titleSmall, {color: "#14181B"})
                }
                action: function () { root.cancel() }
            }
            FFButtonWidget {
                objectName: "mesaOkButton"
                Layout.fillWidth: true
                text: "Ok"
                options: FFButtonOptions {
                    height: 48
                    color: "#530CA3"
                    borderRadius: 8
                    textStyle: TextStyleHelper.override(Theme.titleSmall, {color: "white"})
                }
                action: function () { root.confirm() }
            }
        }
    }
}
