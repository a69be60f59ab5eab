import QtQuick
import Pdv

// Holds one page. Esc, the platform's back key, Alt+Left, Backspace outside a field and the mouse's back
// button close the top open dialog, sheet or menu; without one they press the page's back arrow, and only
// a page without one counts them as presses toward closing the app.
FocusScope {
    id: root

    property BackPressPolicy backPress: null

    function pressBack() {
        if (OpenPopups.closeTop(root))
            return
        if (OpenPopups.pressBackArrow(root))
            return
        if (root.backPress)
            root.backPress.press()
    }

    focus: true
    Keys.onPressed: (event) => {
        const altLeft = event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)
        const backspace = event.key === Qt.Key_Backspace && !OpenPopups.typingInField(root)
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || altLeft || backspace) {
            event.accepted = true
            root.pressBack()
        }
    }

    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.BackButton
        onClicked: root.pressBack()
    }
}
