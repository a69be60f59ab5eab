import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// One reinforcement or withdrawal: the amount, a description and "Salvar".
Item {
    id: root

    required property InsertRemoveMoneyModel model

    objectName: "insertRemoveMoney"
    implicitWidth: 800
    implicitHeight: card.height + 34

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: card
        objectName: "insertRemoveMoneyCard"
        y: 34
        width: root.width
        height: 306.2
        radius: 16
        color: Theme.primaryBackground

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            anchors.topMargin: 36
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                radius: 12
                color: "white"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 2

                    StyledText {
                        textStyle: Theme.labelLarge
                        text: "Digite o valor:"
                    }
                    TextField {
                        placeholderTextColor: Theme.subText
                        id: valorField
                        objectName: "valorField"
                        Layout.fillWidth: true
                        placeholderText: "0,00"
                        horizontalAlignment: TextInput.AlignRight
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        validator: RegularExpressionValidator {
                            regularExpression: /[0-9,.]*/
                        }
                        text: root.model.valorTexto
                        onTextEdited: root.model.valorTexto = valorField.text
                    }
                    StyledText {
                        objectName: "valorErro"
                        visible: root.model.valorErro !== ""
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.error
                        text: root.model.valorErro
                    }
                }
            }

            StyledText {
                textStyle: Theme.labelMedium
                fallbackColor: Theme.secondaryText
                text: "Descrição"
            }
            // Two lines tall; a longer description scrolls inside it.
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                background: Rectangle {
                    radius: 12
                    color: "white"
                    border.color: Theme.alternate
                }

                TextArea {
                    placeholderTextColor: Theme.subText
                    id: descricaoField
                    objectName: "descricaoField"
                    placeholderText: root.model.suprimento ? "Dinheiro inserido para..." : "Dinheiro retirado para..."
                    wrapMode: TextEdit.Wrap
                    // Clear of the border the scroll view draws around it.
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    background: null
                    text: root.model.descricao
                    onTextChanged: root.model.descricao = descricaoField.text

                    // The box the scroll view draws says nothing of the focus: the ring does, inside it.
                    FocusRing {
                        visible: descricaoField.activeFocus
                        margin: 0
                        cornerRadius: 8
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            FFButtonWidget {
                objectName: "salvarButton"
                Layout.fillWidth: true
                text: "Salvar"
                options: FFButtonOptions {
                    width: Infinity
                    height: 44
                    borderRadius: 12
                    color: Theme.primary
                }
                action: function () { return root.model.salvar() }
            }
        }
    }

    // The kind's badge over the card's top edge.
    Rectangle {
        objectName: root.model.suprimento ? "badgeSuprimento" : "badgeSangria"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: 68
        height: 68
        radius: 34
        color: root.model.suprimento ? "#003366" : "#E53935"

        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 32
            color: "white"
            text: MdiFont.glyph(root.model.suprimento ? "plus" : "minus")
        }
    }
}
