import QtQuick
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// What both kinds of home tile share: the face with its icon disc and label, the shrink while pressed and
// the glow after a release. A tile has no action of its own: the home page listens to `clicked`.
Item {
    id: root

    property string label
    // A Material Design Icons name, or a Component that draws a ready icon.
    property var icon
    property real iconSize: 25
    property color iconColor: "#B4DD2B"

    // Set by each kind.
    property color tileColor
    property color discColor
    property real discSize
    property color glowColor
    property int labelSize
    property bool iconFirst

    readonly property bool pressed: root._pressed
    // The glow animation's time, 0 to 1; HomeTileGlow maps it to the glow's look.
    readonly property real glowTime: root._glowTime
    readonly property real glowOpacity: root._pressed ? 0 : HomeTileGlow.opacity(root._glowTime)
    readonly property real glowBlur: HomeTileGlow.blur(root._glowTime)
    readonly property real glowSpread: HomeTileGlow.spread(root._glowTime)

    property bool _pressed: false
    property real _glowTime: 0

    signal clicked()
    // Each rebuild (a press or a release), so that the tile's model runs its update hook.
    signal rebuilt()

    implicitWidth: 160

    function _press() {
        root._pressed = true
        root.rebuilt()
    }
    function _release() {
        if (!root._pressed)
            return
        root._pressed = false
        root.rebuilt()
        glowRun.restart()
    }

    NumberAnimation {
        id: glowRun
        target: root
        property: "_glowTime"
        from: 0
        to: 1
        duration: 350
    }

    Item {
        id: body
        objectName: "homeTileBody"
        anchors.fill: parent
        scale: root._pressed ? 0.95 : 1
        opacity: root._pressed ? 0.9 : 1

        Behavior on scale {
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
        Behavior on opacity {
            NumberAnimation { duration: 150 }
        }

        // The glow: rings that widen with the blur and fade outwards (no shader: the tiles must draw the
        // same on every platform, the offscreen one included).
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property real grow: root.glowSpread + root.glowBlur * (index + 1) / 4
                visible: root.glowOpacity > 0
                x: -grow
                y: -grow
                width: body.width + 2 * grow
                height: body.height + 2 * grow
                radius: 20 + grow
                color: root.glowColor
                opacity: root.glowOpacity / 4
            }
        }

        // The pressed shadow: black at 10 %, 4 down, softened over 8.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property real grow: 8 * (index + 1) / 4
                visible: root._pressed
                x: -grow
                y: 4 - grow
                width: body.width + 2 * grow
                height: body.height + 2 * grow
                radius: 20 + grow
                color: "black"
                opacity: 0.1 / 4
            }
        }

        Rectangle {
            id: face
            objectName: "homeTileFace"
            anchors.fill: parent
            radius: 20
            color: root.tileColor

            Item {
                anchors.fill: parent
                anchors.margins: 8

                Rectangle {
                    id: disc
                    objectName: "homeTileDisc"
                    width: root.discSize
                    height: root.discSize
                    radius: root.discSize / 2
                    color: root.discColor
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: root.iconFirst ? parent.left : undefined
                    anchors.right: root.iconFirst ? undefined : parent.right

                    Loader {
                        anchors.centerIn: parent
                        sourceComponent: typeof root.icon === "string" ? mdiIcon : (root.icon ? root.icon : null)
                    }
                }

                StyledText {
                    objectName: "homeTileLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: root.iconFirst ? disc.right : parent.left
                    anchors.right: root.iconFirst ? parent.right : disc.left
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    horizontalAlignment: root.iconFirst ? Text.AlignRight : Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    textStyle: TextStyleHelper.override(Theme.titleSmall,
                                                        {fontSize: root.labelSize, fontWeight: 700, color: "white"})
                    text: root.label
                }
            }
        }
    }

    Component {
        id: mdiIcon
        Text {
            font.family: MdiFont.family
            font.pixelSize: root.iconSize
            color: root.iconColor
            text: MdiFont.glyph(root.icon)
        }
    }

    KeyStop {
        objectName: "homeTileKeys"
        cornerRadius: 20
        onActivated: root.clicked()
    }

    // Released outside the tile, or taken by a flick: the pressed look still ends and the glow still runs.
    MouseArea {
        objectName: "homeTileArea"
        anchors.fill: parent
        onPressed: root._press()
        onReleased: root._release()
        onCanceled: root._release()
        onClicked: root.clicked()
    }
}
