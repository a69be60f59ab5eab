import QtQuick
import QtQuick.Controls
import Pdv

// A labelled single-line field of a registration form, over a text controller of the page model, with its
// hint, an optional digits-only filter and the validator's message under it.
Column {
    id: root

    required property TextFieldController controller
    property string label
    property string hint
    property string errorText
    property bool digitsOnly: false
    property bool readOnly: false
    readonly property alias input: input

    spacing: 4

    StyledText {
        textStyle: Theme.labelMedium
        fallbackColor: Theme.secondaryText
        text: root.label
    }
    TextField {
        id: input
        width: root.width
        placeholderText: root.hint
        readOnly: root.readOnly
        font: Theme.bodyMedium.font
        inputMethodHints: root.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNoPredictiveText
        // Typed and pasted characters other than digits are dropped.
        validator: root.digitsOnly ? digits : null
        Component.onCompleted: input.text = root.controller.text
        onTextEdited: {
            const kept = root.digitsOnly ? input.text.replace(/[^0-9]/g, "") : input.text
            if (kept !== input.text)
                input.text = kept
            root.controller.text = kept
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
            if (input.text !== root.controller.text)
                input.text = root.controller.text
        }
    }
}
