import QtQuick
import QtQuick.Controls
import Pdv

// A single-line text field in a white, rounded box; its label floats above the text once there is text or
// the field has the focus. The text lives in the page model's controller, which capitalises every edit; the
// field then shows the kept text with the cursor where the edit left it.
Item {
    id: root

    required property TextFieldController controller
    property string label
    readonly property alias input: input

    implicitWidth: 200
    implicitHeight: 56

    // An edit always leaves a cursor, not a selection; capitalising keeps the text's length, so the cursor
    // goes back where the edit put it.
    function _show(text: string) {
        if (input.text === text)
            return
        const cursor = Math.min(input.cursorPosition, text.length)
        input.text = text
        input.cursorPosition = cursor
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "white"
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Theme.primary : Theme.customColor2
    }

    TextField {
        placeholderTextColor: Theme.subText
        id: input
        anchors.fill: parent
        leftPadding: 16
        rightPadding: 16
        // Room above the text for the floating label, when there is one.
        topPadding: root.label !== "" ? 24 : 16
        bottomPadding: root.label !== "" ? 8 : 16
        background: null
        font: Theme.bodyMedium.font
        color: Theme.primaryText
        inputMethodHints: Qt.ImhNoPredictiveText
        // No binding to the controller: a bound text would come back with the cursor at its end.
        Component.onCompleted: input.text = root.controller.text
        onTextEdited: {
            root.controller.text = input.text
            root._show(root.controller.text)
        }
    }

    Connections {
        target: root.controller
        function onTextChanged() {
            root._show(root.controller.text)
        }
    }

    StyledText {
        readonly property bool floating: input.activeFocus || input.text !== ""
        x: 16
        y: floating ? 6 : (root.height - implicitHeight) / 2
        textStyle: TextStyleHelper.override(Theme.labelMedium, {fontSize: floating ? 12 : 14})
        fallbackColor: input.activeFocus ? Theme.primary : Theme.secondaryText
        text: root.label

        Behavior on y {
            NumberAnimation { duration: 120 }
        }
    }
}
