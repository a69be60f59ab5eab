import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// Lays a blocking loading layer over its content while `isLoading`: nothing under it can be touched or typed
// into. The layer takes the keyboard while it shows and gives it back to the item that had it.
Item {
    id: root

    default property alias content: holder.data
    property bool isLoading: false
    property color overlayColor: "#4DFFFFFF"
    property string message
    // 0 to 1 for long work that knows how far it has come; below 0 shows no bar.
    property real progress: -1

    Item {
        id: holder
        anchors.fill: parent
    }

    // The item that had the keyboard when the layer came up.
    property Item keyboardBefore: null

    // Whether the keyboard is on the content under the layer or on what holds it; a dialog open above the page
    // keeps it, or its Esc and Enter would end on the layer.
    function keyboardUnderLayer(item: Item): bool {
        if (!item) return true
        for (let p = item; p; p = p.parent) {
            if (p === root) return true
        }
        for (let p = root.parent; p; p = p.parent) {
            if (p === item) return true
        }
        return false
    }

    onIsLoadingChanged: {
        if (root.isLoading) {
            const before = root.Window.activeFocusItem
            if (!root.keyboardUnderLayer(before)) return
            root.keyboardBefore = before
            layer.forceActiveFocus()
        } else if (layer.activeFocus) {
            if (root.keyboardBefore && root.keyboardBefore.visible) root.keyboardBefore.forceActiveFocus()
            else layer.focus = false
            root.keyboardBefore = null
        } else {
            // A dialog took the keyboard meanwhile. The layer lets go of it too, or the dialog's closing would
            // hand the keyboard back to a hidden layer that swallows every key.
            layer.focus = false
            root.keyboardBefore = null
        }
    }
    Component.onCompleted: if (root.isLoading && root.keyboardUnderLayer(root.Window.activeFocusItem)) layer.forceActiveFocus()

    Rectangle {
        id: layer
        objectName: "loadingLayer"
        anchors.fill: parent
        visible: root.isLoading
        color: root.overlayColor
        z: 1
        activeFocusOnTab: false

        // Every key, Tab included, ends here while it shows: none moves the focus or reaches a field
        // underneath. Hidden, it keeps none: a layer left with the focus would swallow the page's keys.
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: (event) => { event.accepted = layer.visible }
        Keys.onReleased: (event) => { event.accepted = layer.visible }
        Keys.onShortcutOverride: (event) => { event.accepted = layer.visible }
        onVisibleChanged: if (!layer.visible && layer.activeFocus) layer.focus = false

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }
        // What the layer shows is built when it shows: every page holds a loading layer, and most pages are
        // drawn many times before, if ever, they load anything.
        Loader {
            anchors.centerIn: parent
            active: layer.visible
            sourceComponent: ColumnLayout {
                spacing: 14
                AvatarLoader {
                    Layout.alignment: Qt.AlignHCenter
                    size: 95
                    glowColor: Qt.rgba(Theme.tertiary.r, Theme.tertiary.g, Theme.tertiary.b, 0.25)
                }
                StyledText {
                    objectName: "loadingMessage"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.message !== ""
                    textStyle: TextStyleHelper.override(Theme.headlineMedium, {fontFamily: "Exo 2", useGoogleFonts: true,
                                                                               fontWeight: 600, fontSize: 20})
                    text: root.message
                }
                ProgressBar {
                    objectName: "loadingProgress"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(360, root.width * 0.8)
                    visible: root.progress >= 0
                    from: 0
                    to: 1
                    value: Math.max(0, root.progress)
                }
            }
        }
    }
}
