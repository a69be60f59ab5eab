import QtQuick
import QtQuick.Controls
import Pdv

// The product search of the wide products panel: reports the typed text to the screen once per pause.
Rectangle {
    id: root

    required property VendaScreenModel screen
    property string hint: "Pesquisar produto pelo nome..."

    implicitHeight: 44
    height: 44
    radius: 8
    color: "white"
    border.width: 1
    border.color: "#91B4C6"

    ProdutosSearchFieldState {
        id: debounce
        screen: root.screen
    }

    // The sale opens with the keys here, and they come back here whenever a dialog or a loading layer leaves
    // them with nobody: letters typed search at once, and the scanner's bursts still launch (readsScans).
    function takeKeys() {
        // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
        Qt.callLater(function () { // qmllint disable type
            // The page may have gone meanwhile.
            if (!root)
                return
            const window = root.Window.window
            if (!input.visible || window === null)
                return
            if (OpenPopups.coveredByPopup(input)) {
                OpenPopups.whenUncovered(input, root.takeKeys)
                return
            }
            // Nobody, or only what holds the page (the page itself as it opens, the stack).
            const focus = window.activeFocusItem
            let holder = focus === null
            for (let item = input.parent; item && !holder; item = item.parent)
                holder = item === focus
            if (holder)
                input.forceActiveFocus()
        })
    }
    Component.onCompleted: root.takeKeys()
    Connections {
        id: keysWatcher
        target: root.Window.window
        function onActiveFocusItemChanged() { root.takeKeys() }
    }
    // Not while the page goes: its items leave one by one, each handing the keys on.
    Component.onDestruction: keysWatcher.enabled = false

    FocusRing {
        visible: input.activeFocus
        cornerRadius: root.radius
    }

    Text {
        id: searchIcon
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        font.family: MdiFont.family
        font.pixelSize: 20
        color: "#57636C"
        text: MdiFont.glyph("magnify")
    }

    TextInput {
        id: input
        objectName: "produtosSearchInput"
        anchors.left: searchIcon.right
        anchors.leftMargin: 8
        anchors.right: clearButton.visible ? clearButton.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        font.family: "Nunito"
        font.pixelSize: 14
        color: "#171A1C"
        inputMethodHints: Qt.ImhNoPredictiveText
        activeFocusOnTab: true
        // A code the scanner types here is read as a code, never left as a search.
        property bool readsScans: true
        onTextEdited: debounce.textEdited(input.text)
        onAccepted: debounce.submit(input.text)

        Text {
            objectName: "produtosSearchHint"
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            font: input.font
            color: "#858E94"
            text: root.hint
        }
    }

    Text {
        id: clearButton
        objectName: "produtosSearchClear"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length > 0
        font.family: MdiFont.family
        font.pixelSize: 20
        color: "#57636C"
        text: MdiFont.glyph("close")

        TapHandler {
            onTapped: {
                input.clear()
                input.focus = false
                debounce.clear()
            }
        }
    }
}
