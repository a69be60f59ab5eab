import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The text field of the reason and confirm-word dialogs: a refused confirm shakes it sideways and turns
// its borders red until the next keystroke.
ColumnLayout {
    id: root

    property alias text: field.text
    property string label
    property int lines: 1
    property bool showError: false
    // The eased time of the shake, 0 to 1.
    property real shakeTime: 1

    function shake() {
        root.showError = true
        shaking.restart()
    }
    function focusField() {
        field.forceActiveFocus()
    }

    spacing: 4
    Layout.fillWidth: true
    Layout.topMargin: 12
    transform: Translate {
        x: root.showError ? DialogRules.shakeOffset(root.shakeTime) : 0
    }

    StyledText {
        textStyle: TextStyleHelper.override(Theme.labelMedium, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                color: Theme.secondaryText})
        text: root.label
    }
    TextArea {
        placeholderTextColor: Theme.subText
        id: field
        objectName: "field"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(field.implicitHeight,
                                         root.lines * field.font.pixelSize * 1.5 + field.topPadding + field.bottomPadding)
        wrapMode: root.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        font.family: "Nunito"
        font.pixelSize: 16
        background: Rectangle {
            radius: 12
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: root.showError ? "#F44336" : (field.activeFocus ? Theme.secondary : Theme.secondaryText)
        }
        Keys.onReturnPressed: (event) => { event.accepted = root.lines === 1 }
        Keys.onEnterPressed: (event) => { event.accepted = root.lines === 1 }
        onTextChanged: root.showError = false
    }

    NumberAnimation {
        id: shaking
        target: root
        property: "shakeTime"
        from: 0
        to: 1
        duration: DialogRules.shakeMs
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
}
