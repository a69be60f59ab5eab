import QtQuick
import QtQuick.Controls
import Pdv

// A labelled single-line field of a registration form, over a text controller of the page model, with its
// hint, an optional digits-only filter or digit mask ("###.###.###-##") and the validator's message under it.
Column {
    id: root

    required property TextFieldController controller
    property string label
    property string hint
    property string errorText
    property bool digitsOnly: false
    // "#" holds a digit, any other character is a separator; empty: no mask.
    property string mask: ""
    // A button at the end that empties the field while it holds text.
    property bool clearable: false
    property bool readOnly: false
    readonly property alias input: input

    spacing: 4

    StyledText {
        textStyle: Theme.labelMedium
        fallbackColor: Theme.secondaryText
        text: root.label
    }
    TextField {
        placeholderTextColor: Theme.subText
        id: input
        leftPadding: 12

        // The value before the current edit, which a refused digit gives back.
        property string _lastText: ""
        property int _lastSelectionStart: 0
        property int _lastSelectionEnd: 0

        function _remember() {
            input._lastText = input.text
            input._lastSelectionStart = input.selectionStart
            input._lastSelectionEnd = input.selectionEnd
        }

        width: root.width
        rightPadding: root.clearable && input.text !== "" ? 40 : leftPadding
        placeholderText: root.hint
        readOnly: root.readOnly
        // A field that can't be edited is no stop: there is nothing for the keys to do in it.
        activeFocusOnTab: !root.readOnly
        font: Theme.bodyMedium.font
        inputMethodHints: root.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNoPredictiveText
        // Typed and pasted characters other than digits are dropped.
        validator: root.digitsOnly ? digits : null
        Component.onCompleted: {
            input.text = root.controller.text
            input._remember()
        }
        onTextEdited: {
            let cursor = input.cursorPosition
            let kept = input.text
            if (root.mask !== "") {
                const out = MaskFormatter.formatEdit(root.mask, input._lastText, input._lastSelectionStart,
                                                     input._lastSelectionEnd, input.text, input.cursorPosition)
                kept = out.text
                cursor = out.selectionBase
            } else if (root.digitsOnly) {
                kept = input.text.replace(/[^0-9]/g, "")
                cursor = Math.min(cursor, kept.length)
            }
            if (kept !== input.text)
                input.text = kept
            root.controller.text = kept
            // The controller's capitalisation keeps the length: the cursor stays where it was.
            if (input.text !== root.controller.text)
                input.text = root.controller.text
            input.cursorPosition = Math.min(cursor, input.text.length)
            input._remember()
        }
        onCursorPositionChanged: if (input.text === input._lastText) input._remember()
        AbstractButton {
            objectName: root.objectName !== "" ? root.objectName + "Limpar" : ""
            visible: root.clearable && input.text !== ""
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 28
            implicitHeight: 28
            // Reached by Tab; a tap leaves the keys in the field.
            focusPolicy: Qt.TabFocus
            Keys.onReturnPressed: root.controller.text = ""
            Keys.onEnterPressed: root.controller.text = ""
            FocusRing {
                visible: parent.activeFocus
                cornerRadius: 14
            }
            contentItem: Text {
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: MdiFont.family
                font.pixelSize: 20
                color: Theme.secondaryText
                text: MdiFont.glyph("close")
            }
            onClicked: root.controller.text = ""
        }
        background: Rectangle {
            implicitHeight: 48
            radius: 8
            color: "white"
            border.width: input.activeFocus ? 2 : 1
            border.color: root.errorText !== "" ? "#FF5963" : (input.activeFocus ? Theme.primary : Theme.customColor2)
        }
    }
    StyledText {
        objectName: root.objectName !== "" ? root.objectName + "Erro" : ""
        visible: root.errorText !== ""
        textStyle: Theme.bodySmall
        fallbackColor: "#FF5963"
        text: root.errorText
    }

    RegularExpressionValidator {
        id: digits
        regularExpression: /[0-9]*/
    }

    Connections {
        target: root.controller
        function onTextChanged() {
            if (input.text !== root.controller.text) {
                input.text = root.controller.text
                input._remember()
            }
        }
    }
}
