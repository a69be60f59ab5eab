import QtQuick
import QtQuick.Controls
import Pdv

// The money field of a registration form, over a text controller of the page model. The operator types
// digits and the decimal comma (a point stands for it); the model writes the text again after each key and,
// once the operator leaves the field, with its two decimals ("4,50").
TextField {
    id: root

    required property TextFieldController controller
    property bool hasError: false

    // The text as the operator left it after a key, for the model to write again.
    signal edited(string texto)
    // Enter, or the focus gone elsewhere.
    signal concluded()

    placeholderTextColor: Theme.subText
    leftPadding: 12
    rightPadding: 12
    font: Theme.bodyMedium.font
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: RegularExpressionValidator {
        regularExpression: /[0-9.,]*/
    }
    Component.onCompleted: root.text = root.controller.text
    onTextEdited: root.edited(root.text)
    onEditingFinished: root.concluded()
    background: Rectangle {
        implicitHeight: 48
        radius: 8
        color: "white"
        border.width: root.activeFocus ? 2 : 1
        border.color: root.hasError ? "#C34848" : (root.activeFocus ? Theme.primary : "#CCCCCC")
    }
    Connections {
        target: root.controller
        function onTextChanged() {
            const texto = root.controller.text
            if (root.text !== texto) {
                root.text = texto
                root.cursorPosition = texto.length
            }
        }
    }
}
