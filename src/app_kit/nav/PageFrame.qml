import QtQuick
import Pdv

// Holds one page. The back action never leaves the page: Esc, the platform's back key and the mouse's
// back button close the top open dialog, sheet or menu, and only without one count as presses toward
// closing the app.
FocusScope {
    id: root

    property BackPressPolicy backPress: null

    function pressBack() {
        if (OpenPopups.closeTop(root))
            return
        if (root.backPress)
            root.backPress.press()
    }

    focus: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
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
