pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The password dialog in front of a protected action; a tap outside does not close it.
Popup {
    id: root

    required property PinPassDialogModel model

    readonly property real screenWidth: root.parent ? root.parent.width : 400
    readonly property real screenHeight: root.parent ? root.parent.height : 600
    readonly property real sideMargin: Math.max(20, Math.min(32, root.screenWidth * 0.06))
    readonly property real fieldWidth: Math.min(280, root.width - 2 * root.sideMargin)
    readonly property real keypadWidth: Math.min(244, root.width - 2 * root.sideMargin)
    readonly property real cell: (root.keypadWidth - 24) / 3

    objectName: "pinPassModal"
    anchors.centerIn: parent
    width: Math.min(370, root.screenWidth - 2 * root.sideMargin)
    height: Math.min(column.implicitHeight, root.screenHeight - 24)
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    background: Rectangle {
        radius: 20
        gradient: Gradient {
            GradientStop { position: 0; color: "#E1D8EE" }
            GradientStop { position: 1; color: "#EFF2F6" }
        }
    }

    Connections {
        target: root.model
        function onShakeRequested() { shake.restart() }
        function onShakeStopped() { shake.stop() }
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: Flickable { // qmllint disable deferred-property-id
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: root.width
            spacing: 12

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(56, title.implicitHeight + 24)
                radius: 20
                color: "#E1D8EE"

                Label {
                    id: title
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Autorização necessária"
                    font.bold: true
                    font.pixelSize: 18
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                AppIconButton {
                    id: closeButton
                    objectName: "pinPassClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    borderRadius: 20
                    action: function () { root.model.closePressed() }
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: root.sideMargin
                Layout.rightMargin: root.sideMargin
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Digite a senha de um usuário com permissão"
            }
            TiltEffect {
                id: shake
                Layout.alignment: Qt.AlignHCenter
                PinCodeField {
                    pin: root.model.pin
                    error: root.model.error
                    cellWidth: root.fieldWidth / 7.4
                    cellHeight: cellWidth * 1.9
                }
            }
            Text {
                objectName: "pinPassError"
                Layout.fillWidth: true
                Layout.preferredHeight: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#C34848"
                text: root.model.shownError
            }
            Grid {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 20
                columns: 3
                spacing: 12

                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""]

                    Item {
                        id: slot
                        required property string modelData
                        width: root.cell
                        height: root.cell

                        PinKeypadKey {
                            anchors.fill: parent
                            visible: slot.modelData !== ""
                            enabled: !root.model.busy
                            digit: slot.modelData
                            pin: root.model.pin
                            digitSize: root.keypadWidth / 8.2
                            onTapped: d => root.model.pressDigit(d)
                        }
                    }
                }
            }
        }
    }
}
