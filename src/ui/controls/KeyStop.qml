import QtQuick
import Pdv

// Gives an item that only takes taps a place in the Tab order: it lies over its parent, shows the focus ring
// while it has the keyboard, and Enter or Space do what the tap does. Pointer events pass through it.
// In a list or grid (the stops that share a scrolling area, or a `group` named for them) the arrow keys go
// to the nearest stop that way; the stop that takes the keyboard is scrolled into sight as any control is.
Item {
    id: root

    property real cornerRadius: 4
    // Where the ring lies from the parent's edge: outside by default (a side with no room for it comes inside
    // by itself); inside on purpose for a parent whose own edge it would hide.
    property real ringMargin: -4
    // The stops the arrow keys move among: those under this item. Null: the scrolling area the stop lies in.
    property Item group: null

    signal activated()

    function _flickableOf(item) {
        for (let p = item.parent; p; p = p.parent) {
            if (p instanceof Flickable)
                return p
        }
        return null
    }

    function _groupItem() {
        if (root.group)
            return root.group
        const flickable = root._flickableOf(root)
        return flickable ? flickable.contentItem : null
    }

    function _stopsUnder(item, out) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled)
                continue
            if (child !== root && child.keyStopMarker === true)
                out.push(child)
            root._stopsUnder(child, out)
        }
    }

    // The nearest stop whose centre lies that way (dx, dy one of -1, 0, 1), the cross distance weighing
    // more, so that Down in a grid goes to the tile below and not to the next one across.
    function _move(dx, dy) {
        const area = root._groupItem()
        if (!area)
            return false
        // Taken even at the list's end: a list view would give the key to its current row, which has no ring.
        const stops = []
        root._stopsUnder(area, stops)
        const here = root.mapToItem(area, root.width / 2, root.height / 2)
        let best = null
        let bestScore = 0
        for (const stop of stops) {
            const there = stop.mapToItem(area, stop.width / 2, stop.height / 2)
            const along = dx !== 0 ? (there.x - here.x) * dx : (there.y - here.y) * dy
            const across = dx !== 0 ? Math.abs(there.y - here.y) : Math.abs(there.x - here.x)
            if (along <= 1)
                continue
            const score = along + across * 4
            if (!best || score < bestScore) {
                best = stop
                bestScore = score
            }
        }
        if (best)
            best.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    readonly property bool keyStopMarker: true

    anchors.fill: parent
    // Over what its parent lays out after it, as the ring of a control is: the row's own content must not
    // hide its ring.
    z: 10
    // The focus chain passes over a hidden or disabled stop by itself; a binding here would try to drop the
    // flag from the stop that has the keys (when its tap hides it), which Qt refuses.
    activeFocusOnTab: true

    // Letters typed while the stop holds the keys were meant for a field: the space among them presses
    // nothing (a switch typed over stays as it was), until the stop is left and reached again.
    property bool _typing: false
    onActiveFocusChanged: {
        root._typing = false
        if (root.activeFocus)
            OpenPopups.noteKeys(root)
    }
    // A stop drawn anew (its list or grid rebuilt under it) takes back the keys its former self had: at once
    // when that one has gone, else as soon as it goes and hands the keys on.
    function _takeKeysBack() {
        if (root && OpenPopups.takesKeysBack(root))
            root.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: {
        // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
        Qt.callLater(function () { // qmllint disable type
            if (!root)
                return
            root._takeKeysBack()
            const window = root.Window.window
            if (!root.activeFocus && window && OpenPopups.standsWhereKeysAre(root)) {
                const once = function () {
                    window.activeFocusItemChanged.disconnect(once)
                    root._takeKeysBack()
                }
                window.activeFocusItemChanged.connect(once)
            }
        })
    }
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: {
        if (!root._typing)
            root.activated()
    }
    Keys.onPressed: (event) => {
        if (TovraControls.typesText(event.text, event.modifiers))
            root._typing = true
        event.accepted = false
    }
    Keys.onUpPressed: (event) => { event.accepted = root._move(0, -1) }
    Keys.onDownPressed: (event) => { event.accepted = root._move(0, 1) }
    Keys.onLeftPressed: (event) => { event.accepted = root._move(-1, 0) }
    Keys.onRightPressed: (event) => { event.accepted = root._move(1, 0) }

    FocusRing {
        visible: root.activeFocus
        margin: root.ringMargin
        cornerRadius: root.cornerRadius
    }
}
