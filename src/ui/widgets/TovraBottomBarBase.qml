import QtQuick
import QtQuick.Controls
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The bottom bar of the sale screens: "Ações" (which opens the floating menu), the items, an empty slot
// under the round centre button, and more items. While `isBlocked`, "Ações" and the centre button run
// only `blockedTapAction`.
Item {
    id: root

    // Builds the floating menu; the menu reports through its `dispatched(intent)` signal (undefined: none).
    property Component menuBuilder: null
    // function(intent): the intent chosen in the menu.
    property var menuSelectedAction: null
    property list<TovraBottomBarItem> leftItems
    property list<TovraBottomBarItem> rightItems
    required property TovraBottomBarCenterAction centerAction
    property bool isBlocked: false
    // function(), or null.
    property var blockedTapAction: null
    property color backgroundColor: "#F9FCFF"
    property color barrierColor: "#00FFFFFF"
    property real maxWidth: 640
    readonly property int slotCount: slots.count
    readonly property bool menuOpen: menu.opened

    function tapAcoes() {
        if (root.isBlocked) {
            TovraControls.run(root.blockedTapAction, "BARRA")
            return
        }
        // The menu's close button lies over "Ações": the tap that closes it must not open it again.
        if (menu.visible)
            return
        menu.open()
    }

    function tapCenter() {
        if (root.isBlocked) {
            TovraControls.run(root.blockedTapAction, "BARRA")
            return
        }
        TovraControls.run(root.centerAction.tapAction, "BARRA")
    }

    // Closes the menu at once; a chosen intent goes on to the screen, nothing else does.
    function closeMenu(intent) {
        if (!menu.opened && !menu.visible)
            return
        menu.close()
        if (intent !== undefined)
            TovraControls.run(root.menuSelectedAction, "BARRA", intent)
    }

    implicitWidth: 640
    implicitHeight: 100

    Item {
        id: box
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxWidth)
        height: 100

        Rectangle {
            id: strip
            anchors.bottom: parent.bottom
            width: parent.width
            height: 74
            radius: 12
            color: root.backgroundColor

            ElevationShadow {
                color: strip.color
                elevation: 2
            }

            Row {
                anchors.fill: parent
                anchors.leftMargin: 5
                anchors.rightMargin: 5

                Repeater {
                    id: slots
                    model: TovraControls.bottomBarSlots(root.leftItems.length, root.rightItems.length)

                    delegate: Loader {
                        id: slot
                        required property var modelData
                        width: strip.width > 10 ? (strip.width - 10) / slots.count : 0
                        height: strip.height
                        sourceComponent: slot.modelData.kind === "acoes" ? acoesSlot
                                         : slot.modelData.kind === "middle" ? middleSlot : itemSlot

                        Component {
                            id: itemSlot
                            TovraBottomBarItemView {
                                item: slot.modelData.kind !== "item" ? null
                                      : slot.modelData.side === "left" ? root.leftItems[slot.modelData.index]
                                      : root.rightItems[slot.modelData.index]
                            }
                        }
                    }
                }
            }
        }

        // The round button's control, in the Tab order between the items drawn on either side of it: it lies
        // where the button is drawn above the strip, and takes its taps (the drawing takes none).
        Component {
            id: middleSlot
            Item {
                id: middle
                Item {
                    objectName: "centerButton"
                    x: center.x - 5 - (middle.parent ? middle.parent.x : 0)
                    y: center.y - strip.y
                    width: center.width
                    height: center.height
                    TapHandler {
                        onTapped: root.tapCenter()
                    }
                    KeyStop {
                        cornerRadius: center.radius
                        onActivated: root.tapCenter()
                    }
                }
            }
        }

        Component {
            id: acoesSlot
            Item {
                objectName: "acoesButton"

                Column {
                    anchors.centerIn: parent
                    spacing: 1

                    TovraIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        svg: TovraIconDrawer.acoes
                        size: 24
                        color: "#171A1C"
                        strokeWidth: 7
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textStyle: TovraTypography.sansRegularBlack
                        text: "Ações"
                    }
                }
                TapHandler {
                    onTapped: root.tapAcoes()
                }
                KeyStop {
                    cornerRadius: 8
                    onActivated: root.tapAcoes()
                }
            }
        }

        Rectangle {
            id: center
            objectName: "centerCircle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 3
            width: 70
            height: 70
            radius: 35
            color: root.centerAction.backgroundColor

            ElevationShadow {
                color: center.color
                elevation: 2
            }

            TovraIcon {
                visible: root.centerAction.svg !== ""
                anchors.centerIn: parent
                svg: root.centerAction.svg
                size: 32
                color: root.centerAction.iconColor
                strokeWidth: root.centerAction.strokeWidth
                fill: true
            }
            Text {
                visible: root.centerAction.svg === "" && root.centerAction.icon !== ""
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 32
                color: root.centerAction.iconColor
                text: root.centerAction.icon !== "" ? MdiFont.glyph(root.centerAction.icon) : ""
            }
        }
    }

    // The "Ações" menu: over the screen without dimming it; a tap outside the menu closes it with nothing.
    Popup {
        id: menu
        parent: Overlay.overlay
        modal: true
        dim: false
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        Overlay.modal: Rectangle {
            color: root.barrierColor
        }
        background: Item {}
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
        }

        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            id: menuArea

            Item {
                id: menuBox
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(menuArea.width, 640)
                height: Math.min(menuArea.height, 380)

                // Esc closes it too.
                MouseArea {
                    objectName: "menuOutside"
                    readonly property bool tapAway: true
                    anchors.fill: parent
                    onClicked: root.closeMenu(undefined)
                }

                Loader {
                    id: menuLoader
                    active: menu.visible
                    x: TovraControls.floatingMenuLeftInset(menuBox.width)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    sourceComponent: root.menuBuilder

                    // Taps on the menu stay with it.
                    MouseArea {
                        readonly property bool tapAway: true
                        anchors.fill: parent
                        z: -1
                    }
                }

                Connections {
                    target: menuLoader.item
                    ignoreUnknownSignals: true
                    function onDispatched(intent) {
                        root.closeMenu(intent)
                    }
                }
            }
        }
    }
}
