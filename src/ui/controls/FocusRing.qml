import QtQuick
import Pdv

// The outline a control shows while it has the keyboard: a dark blue line, a white one and a thin dark blue one
// inside, so that at every point of its edge one of them stands out against what lies just there: a light
// page, a navy tile, a neighbour's edge a few pixels away or a coloured border the ring lies on.
// It lies around the control and never shifts its layout. Where a list, a scrolled area, a box that clips or
// the window's edge leaves no room for it outside the control, that side of it comes inside the control's
// edge instead of being cut away.
Rectangle {
    id: root

    property real cornerRadius: 4
    // How far from the control's edge the ring's outer line lies: outside it (negative) by default.
    property real margin: -4

    // The room outside each side of the control that is drawn, as it stands while the ring shows.
    property real _roomLeft: -root.margin
    property real _roomTop: -root.margin
    property real _roomRight: -root.margin
    property real _roomBottom: -root.margin
    // The scrolled areas the control lies in: scrolling one moves the control against its edges.
    property var _scrolled: []

    function _place() {
        const control = root.parent
        if (!root.visible || !control)
            return
        const box = control.mapToItem(null, 0, 0, control.width, control.height)
        let left = box.x
        let top = box.y
        let right = root.Window.width - box.x - box.width
        let bottom = root.Window.height - box.y - box.height
        for (let up = control.parent; up; up = up.parent) {
            if (!up.clip)
                continue
            const edge = up.mapToItem(null, 0, 0, up.width, up.height)
            left = Math.min(left, box.x - edge.x)
            top = Math.min(top, box.y - edge.y)
            right = Math.min(right, edge.x + edge.width - box.x - box.width)
            bottom = Math.min(bottom, edge.y + edge.height - box.y - box.height)
        }
        root._roomLeft = Math.max(0, left)
        root._roomTop = Math.max(0, top)
        root._roomRight = Math.max(0, right)
        root._roomBottom = Math.max(0, bottom)
    }

    function _follow(on) {
        for (const area of root._scrolled) {
            area.contentXChanged.disconnect(root._place)
            area.contentYChanged.disconnect(root._place)
        }
        const scrolled = []
        for (let up = on && root.parent ? root.parent.parent : null; up; up = up.parent) {
            const area = up as Flickable
            if (!area)
                continue
            area.contentXChanged.connect(root._place)
            area.contentYChanged.connect(root._place)
            scrolled.push(area)
        }
        root._scrolled = scrolled
    }

    onVisibleChanged: {
        root._follow(root.visible)
        root._place()
    }
    Component.onCompleted: {
        if (root.visible) {
            root._follow(true)
            root._place()
        }
    }
    Component.onDestruction: root._follow(false)

    objectName: "focusRing"
    anchors.fill: parent
    anchors.leftMargin: Math.max(root.margin, -root._roomLeft)
    anchors.topMargin: Math.max(root.margin, -root._roomTop)
    anchors.rightMargin: Math.max(root.margin, -root._roomRight)
    anchors.bottomMargin: Math.max(root.margin, -root._roomBottom)
    radius: root.cornerRadius + 4
    color: "transparent"
    border.width: 2
    border.color: "#0D3C8C"
    z: 10

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.radius - 2)
        color: "transparent"
        border.width: 1
        border.color: "white"
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: Math.max(0, root.radius - 3)
        color: "transparent"
        border.width: 1
        border.color: "#0D3C8C"
    }
}
