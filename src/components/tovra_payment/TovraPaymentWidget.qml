import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The payment-in-progress dialog over the whole app while a card terminal takes a payment. It cannot be
// dismissed by a tap: only its own buttons end it.
Popup {
    id: root

    required property TovraPaymentModel pageModel

    objectName: "tovraPayment"
    anchors.centerIn: parent
    width: Math.min(550, (root.parent ? root.parent.width : 582) - 32)
    height: Math.min(Math.max(500, content.implicitHeight + 48), (root.parent ? root.parent.height : 600) * 0.9)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: "white"
        radius: 16
    }
    Overlay.modal: Rectangle {
        objectName: "pagamentoBarrier"
        color: "#8A000000"
        Accessible.name: "Pagamento"
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
    }

    Connections {
        target: root.pageModel
        function onCloseRequested() { root.close() }
    }
    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    onOpened: Qt.callLater(function () { root.pageModel.firstFrame() }) // qmllint disable type
    // Its opener deletes it, and the model with it, once closed.

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 20

            Image {
                id: avatar
                objectName: "avatar"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 90
                Layout.preferredHeight: 90
                source: "image://imagens/avatar-head-compressed.png"
                fillMode: Image.PreserveAspectFit
                property real shake
                rotation: shake * 180 / Math.PI
                // Five swings a second for 800 ms, up to 0.087 rad, a second after the dialog shows.
                SequentialAnimation on shake {
                    running: root.visible
                    PauseAnimation { duration: 1000 }
                    SequentialAnimation {
                        loops: 4
                        NumberAnimation { to: 0.087; duration: 50 }
                        NumberAnimation { to: -0.087; duration: 100 }
                        NumberAnimation { to: 0; duration: 50 }
                    }
                }
            }

            Rectangle {
                objectName: "statusCard"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 400
                implicitHeight: cardColumn.implicitHeight + 40
                radius: 16
                color: root.pageModel.cardColor
                border.width: 1
                border.color: "#003366"

                ColumnLayout {
                    id: cardColumn
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 15

                    Text {
                        id: amount
                        objectName: "amount"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: root.pageModel.amountText
                        color: root.pageModel.amountColor
                        font.bold: true
                        font.pointSize: amountProbe.contentWidth > width ? 35 : 40
                        elide: Text.ElideNone
                        maximumLineCount: 1
                        Text {
                            id: amountProbe
                            visible: false
                            text: amount.text
                            font.bold: true
                            font.pointSize: 40
                        }
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 80
                        implicitHeight: root.pageModel.indicator === TovraPaymentModel.TryAgain ? 100 : 80

                        Rectangle {
                            id: paying
                            objectName: "payingIndicator"
                            visible: root.pageModel.indicator === TovraPaymentModel.Paying
                            anchors.centerIn: parent
                            width: 80
                            height: 80
                            radius: 40
                            color: "#00D4AA"
                            property real pulse
                            scale: 1 + 0.12 * pulse
                            SequentialAnimation on pulse {
                                running: paying.visible
                                loops: Animation.Infinite
                                NumberAnimation { to: 1; duration: 1400; easing.type: Easing.InOutQuad }
                                NumberAnimation { to: 0; duration: 1400; easing.type: Easing.InOutQuad }
                            }
                            Rectangle {
                                // The glow: grows and fades in with the pulse.
                                anchors.centerIn: parent
                                width: parent.width + 8 * paying.pulse + 20 * paying.pulse
                                height: width
                                radius: width / 2
                                z: -1
                                color: "#00D4AA"
                                opacity: 0.4 * paying.pulse
                            }
                            Text {
                                anchors.centerIn: parent
                                text: "▭"
                                color: "white"
                                font.pixelSize: 36
                            }
                        }
                        Rectangle {
                            objectName: "successIndicator"
                            visible: root.pageModel.indicator === TovraPaymentModel.Success
                            anchors.centerIn: parent
                            width: 80
                            height: 80
                            radius: 40
                            color: "#B4DD2B"
                            Text {
                                anchors.centerIn: parent
                                text: "✓"
                                color: "white"
                                font.pixelSize: 40
                            }
                        }
                        Column {
                            visible: root.pageModel.indicator === TovraPaymentModel.TryAgain
                            anchors.centerIn: parent
                            spacing: 6
                            Rectangle {
                                objectName: "tryAgain"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 68
                                height: 68
                                radius: 34
                                color: "#F1F4F8"
                                Text {
                                    anchors.centerIn: parent
                                    text: "↻"
                                    color: "#C34848"
                                    font.pixelSize: 36
                                }
                                TapHandler { onTapped: root.pageModel.retry() }
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Toque para tentar "
                                color: "white"
                                font.pointSize: 12
                            }
                        }
                    }

                    Text {
                        objectName: "message"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: root.pageModel.message
                        color: "white"
                        font.pointSize: 22
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Repeater {
                    model: root.pageModel.dotColors
                    Rectangle {
                        required property string modelData
                        required property int index
                        objectName: "dot" + (index + 1)
                        width: 8
                        height: 8
                        radius: 4
                        color: modelData
                    }
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 300
                implicitHeight: 90
                radius: 12
                color: "#F1F4F8"
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: 70
                        Layout.preferredHeight: 70
                        radius: 8
                        color: "#003366"
                        Text {
                            anchors.centerIn: parent
                            text: "▭"
                            color: "#B4DD2B"
                            font.pixelSize: 32
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "label"
                            Layout.fillWidth: true
                            text: root.pageModel.label
                            color: "#57636C"
                            font.pointSize: 12
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "title"
                            Layout.fillWidth: true
                            text: root.pageModel.title
                            color: "#003366"
                            font.pointSize: 14
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            CancelButton {
                visible: root.pageModel.button === TovraPaymentModel.Cancel
                Layout.alignment: Qt.AlignHCenter
                action: function () { return root.pageModel.cancel() }
            }
            FFButtonWidget {
                objectName: "confirmButton"
                visible: root.pageModel.button === TovraPaymentModel.Confirm
                Layout.alignment: Qt.AlignHCenter
                text: "Confirmar"
                options: FFButtonOptions {
                    width: 150
                    height: 40
                    borderRadius: 8
                    elevation: 0
                    color: "#003366"
                }
                action: function () { root.pageModel.confirm() }
            }
        }
    }
}
