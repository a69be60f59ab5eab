import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The customer's CPF or CNPJ: the label, the masked input with its document disc, the clear control while
// the document is valid, and the message under it. The model decides every state; the view only draws it.
ColumnLayout {
    id: root

    required property DocumentoCpfCnpjFieldModel model
    property bool isLoading: false
    property string label: ""
    // function(), or null: the model's clear runs without one.
    property var clearAction: null
    readonly property alias input: input

    spacing: 6

    StyledText {
        objectName: "documentoLabel"
        visible: root.label !== ""
        Layout.fillWidth: true
        textStyle: Theme.labelLarge
        fallbackColor: Theme.secondaryText
        wrapMode: Text.WordWrap
        text: root.label
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        DocumentoCpfCnpjField {
            id: input
            objectName: "documentoInput"
            Layout.fillWidth: true
            leftPadding: 48
            placeholderText: "Digite o CPF ou CNPJ"
            text: root.model.textController.text
            onTextChanged: if (input.text !== root.model.textController.text) root.model.handleChanged(input.text)
            // The mask's edits break the binding above: the model's own writes (clear, a restored
            // document) come through here, and the mask forgets the text it last saw.
            Connections {
                target: root.model.textController
                function onTextChanged() {
                    if (input.text === root.model.textController.text)
                        return
                    input.text = root.model.textController.text
                    input._remember()
                }
            }
            onActiveFocusChanged: root.model.setFocused(input.activeFocus)
            background: Rectangle {
                objectName: "documentoBorda"
                radius: 8
                color: "white"
                border.width: input.activeFocus ? 2 : 1
                border.color: root.model.errorText !== "" ? "#DC2626"
                              : root.model.isValid ? "#00B074"
                              : input.activeFocus ? "#006699" : "#D8E4EE"
                Rectangle {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    radius: 16
                    color: "#EEF2F6"
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 18
                        color: Theme.secondaryText
                        text: MdiFont.glyph("receipt-text-outline")
                    }
                }
            }
        }

        ToolButton {
            objectName: "documentoLimpar"
            visible: root.model.showClearButton
            enabled: !root.isLoading
            implicitWidth: 40
            implicitHeight: 40
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: MdiFont.family
                font.pixelSize: 24
                color: "#DC2626"
                opacity: parent.enabled ? 1 : 0.4
                text: MdiFont.glyph("close-circle")
            }
            FocusRing {
                visible: parent.activeFocus
                cornerRadius: 20
            }
            onClicked: {
                if (root.clearAction)
                    TovraControls.run(root.clearAction, "DOCUMENTO_CPF_CNPJ")
                else
                    root.model.clear()
            }
        }
    }

    StyledText {
        objectName: "documentoMensagem"
        visible: root.model.mensagem !== ""
        Layout.fillWidth: true
        textStyle: Theme.bodySmall
        fallbackColor: root.model.errorText !== "" ? "#DC2626" : "#00B074"
        wrapMode: Text.WordWrap
        text: root.model.mensagem
    }
}
