import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The card-payment page: a fixed amount and the card prompt; nothing on it acts yet.
Page {
    id: root

    required property PaymentPageModel pageModel

    objectName: "paymentPage"
    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#C4A1FD" }
            GradientStop { position: 0.5; color: "#388FB9" }
            GradientStop { position: 1.0; color: "#EEEEF5" }
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 32
        anchors.bottomMargin: 32
        spacing: 24

        Item { Layout.fillHeight: true }

        Text {
            objectName: "appName"
            Layout.alignment: Qt.AlignHCenter
            font.family: "Exo"
            font.pixelSize: 60
            font.bold: true
            color: "white"
            text: "TOVRA"
        }

        Rectangle {
            objectName: "cartaoCard"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 500
            implicitHeight: conteudo.implicitHeight + 48
            radius: 20
            color: "#1E1E2E"

            ColumnLayout {
                id: conteudo
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 24
                spacing: 16

                Text {
                    objectName: "valor"
                    Layout.alignment: Qt.AlignHCenter
                    font.family: "Exo"
                    font.pixelSize: 36
                    font.bold: true
                    color: "white"
                    text: "R$ 89,90"
                }
                Rectangle {
                    objectName: "animacaoCartao"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 120
                    implicitHeight: 120
                    radius: 60
                    color: "#2A2A3C"

                    // A card drawn 60 by 60 that moves towards the reader and back, over and over.
                    Item {
                        anchors.centerIn: parent
                        width: 60
                        height: 60
                        Rectangle {
                            id: ondas
                            anchors.centerIn: parent
                            width: 60
                            height: 60
                            radius: 30
                            color: "transparent"
                            border.width: 2
                            border.color: "#00D4AA"
                            SequentialAnimation on scale {
                                loops: Animation.Infinite
                                NumberAnimation { from: 0.6; to: 1.0; duration: 900; easing.type: Easing.OutQuad }
                                NumberAnimation { from: 1.0; to: 0.6; duration: 900; easing.type: Easing.InQuad }
                            }
                            SequentialAnimation on opacity {
                                loops: Animation.Infinite
                                NumberAnimation { from: 1.0; to: 0.3; duration: 900 }
                                NumberAnimation { from: 0.3; to: 1.0; duration: 900 }
                            }
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: 36
                            height: 24
                            radius: 4
                            color: "white"
                            Rectangle {
                                x: 4
                                y: 6
                                width: 8
                                height: 6
                                radius: 1
                                color: "#DBA02F"
                            }
                        }
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    font.pixelSize: 20
                    font.bold: true
                    color: "white"
                    text: "Aproxime o cartão"
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    font.pixelSize: 14
                    color: "#B0B0C0"
                    text: "ou insira no leitor"
                }
            }
        }

        Row {
            objectName: "pontos"
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Repeater {
                model: 3
                delegate: Rectangle {
                    required property int index
                    width: 8
                    height: 8
                    radius: 4
                    color: index === 0 ? "#00D4AA" : "#404040"
                }
            }
        }

        Rectangle {
            objectName: "formaPagamentoCard"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 500
            implicitHeight: 72
            radius: 16
            color: "white"

            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 16
                // The card glyph.
                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 22
                    radius: 4
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.primary
                    Rectangle {
                        y: 5
                        width: parent.width
                        height: 4
                        color: Theme.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        textStyle: Theme.labelSmall
                        fallbackColor: Theme.secondaryText
                        text: "FORMA DE PAGAMENTO"
                    }
                    StyledText {
                        objectName: "formaPagamento"
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        text: "Cartão de Crédito"
                    }
                }
            }
        }

        TovraBaseButton {
            objectName: "cancelarButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 50
            text: "Cancelar"
            backgroundColor: "white"
            foregroundColor: Theme.error
            pressAction: function () { root.pageModel.cancelar() }
        }

        Item { Layout.fillHeight: true }
    }
}
