import QtQuick
import Pdv

// Gives an item that only takes taps a place in the Tab order: it lies over its parent, shows the focus ring
// while it has the keyboard, and Enter or Space do what the tap does. Pointer events pass through it.
Item {
    id: root

    property real cornerRadius: 4
    // Where the ring lies from the parent's edge: outside by default; inside for a parent that clips.
    property real ringMargin: -4

    signal activated()

    anchors.fill: parent
    activeFocusOnTab: root.enabled && root.visible

    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    FocusRing {
        visible: root.activeFocus
        anchors.margins: root.ringMargin
        cornerRadius: root.cornerRadius
    }
}
