pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The password page in front of a protected module: four digits on the keypad or the keyboard.
Page {
    id: root

    required property PinPassModel pageModel

    objectName: "pinPassPage"

    header: Rectangle {
        implicitHeight: 96
        color: "white"
        clip: true

        // Named as the page's back arrow is: Esc and Alt+Left press it.
        AppIconButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.pageModel.back() }
        }
        Row {
            anchors.centerIn: parent
            spacing: 12

            // Drawn whole inside the band: the picture is taller than the band.
            Image {
                objectName: "pinPassAvatar"
                anchors.verticalCenter: parent.verticalCenter
                height: 80
                width: height * 89 / 189
                source: "image://imagens/Avatar.png"
                fillMode: Image.PreserveAspectFit
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: Theme.titleMedium
                color: Theme.primaryText
                text: "Digite sua senha"
            }
        }
    }

    // A tap outside any field takes the keyboard focus away.
    MouseArea {
        readonly property bool tapAway: true
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    Connections {
        target: root.pageModel
        function onShakeRequested() { shake.restart() }
        function onShakeStopped() { shake.stop() }
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        TiltEffect {
            id: shake
            Layout.alignment: Qt.AlignHCenter
            PinCodeField {
                pin: root.pageModel.pin
                error: root.pageModel.error
            }
        }
        Text {
            objectName: "pinPassError"
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#C34848"
            text: root.pageModel.shownError
        }
        Grid {
            Layout.alignment: Qt.AlignHCenter
            columns: 3
            spacing: 12

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]

                PinKeypadKey {
                    required property string modelData
                    digit: modelData
                    pin: root.pageModel.pin
                    width: 80
                    height: 80
                    onTapped: d => root.pageModel.pressDigit(d)
                }
            }
        }
        PinKeypadKey {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 80
            Layout.preferredHeight: 70
            digit: "0"
            pin: root.pageModel.pin
            onTapped: d => root.pageModel.pressDigit(d)
        }
    }
}
