import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The app's text button. Its action is a function returning the QmlTask of a page-model handler
// (made with qmlAction); while it runs, a ring replaces the label and taps are ignored. Tab reaches it and
// shows its focus ring; Enter and Space press it.
FocusScope {
    id: root

    property string text
    // Material Design Icons name; empty for none.
    property string iconName
    // function(): QmlTask, or null: then the button keeps its colours and does not react.
    property var action: null
    // What Enter and Space run instead of `action`, for a button whose tap may act at once but whose key,
    // pressed where a person may not be looking, must ask first. Null: the same as a tap.
    property var keyAction: null
    property FFButtonOptions options: FFButtonOptions {}
    property bool showLoadingIndicator: true
    readonly property bool loading: root._loading
    readonly property bool iconOnly: root.iconName !== "" && root.options.textStyle.pixelSize === 0

    property bool _loading: false
    readonly property color _foreground: root.options.textStyle.hasColor ? root.options.textStyle.color : "white"
    readonly property bool _fillsWidth: root.options.width === Infinity

    signal actionFinished()

    function run() {
        root._runAction(root.action)
    }
    function runByKey() {
        root._runAction(root.keyAction !== null && root.keyAction !== undefined ? root.keyAction : root.action)
    }
    function _runAction(action) {
        if (action === null || action === undefined)
            return
        if (!root.showLoadingIndicator) {
            // An action is whatever callable the screen hands in: a model's method or a function.
            action() // qmllint disable type
            return
        }
        if (root._loading)
            return
        root._loading = true
        let task = null
        try {
            task = action()
        } catch (e) {
            console.warn("(BOTAO): falha na ação:", e)
        }
        if (task && typeof task.then === "function") {
            task.then(function () {
                root._loading = false
                root.actionFinished()
            })
        } else {
            root._loading = false
            root.actionFinished()
        }
    }

    width: root._fillsWidth && root.parent ? root.parent.width : implicitWidth
    implicitWidth: isNaN(root.options.width) || root._fillsWidth ? body.implicitWidth : root.options.width
    implicitHeight: isNaN(root.options.height) ? body.implicitHeight : root.options.height

    Item {
        id: body
        anchors.fill: parent
        implicitWidth: root.iconOnly ? iconBox.implicitWidth : button.implicitWidth
        implicitHeight: root.iconOnly ? iconBox.implicitHeight : button.implicitHeight

        // Icon only: an outlined box holding the icon.
        Rectangle {
            id: iconBox
            visible: root.iconOnly
            anchors.fill: parent
            implicitWidth: iconOnlyGlyph.implicitWidth + 2 * root.options.iconPadding + 16
            implicitHeight: iconOnlyGlyph.implicitHeight + 2 * root.options.iconPadding + 16
            radius: root.options.borderRadius
            color: root.options.color
            border.color: root.options.borderColor
            border.width: root.options.borderWidth

            Text {
                id: iconOnlyGlyph
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 24
                color: root.options.iconColor
                text: root.iconOnly ? MdiFont.glyph(root.iconName) : ""
            }
            activeFocusOnTab: root.iconOnly && root.action !== null
            focus: root.iconOnly
            Keys.onReturnPressed: root.runByKey()
            Keys.onEnterPressed: root.runByKey()
            Keys.onSpacePressed: root.runByKey()

            FocusRing {
                visible: iconBox.activeFocus
                cornerRadius: iconBox.radius
            }
            TapHandler {
                enabled: root.iconOnly && root.action !== null
                // This control's tap alone: a passive one also reaches what lies under a modal popup.
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.run()
            }
        }

        AbstractButton {
            id: button
            visible: !root.iconOnly
            anchors.fill: parent
            enabled: root.action !== null
            hoverEnabled: false
            // Tab reaches it; a click doesn't take the keyboard from the field or keypad that has it.
            focusPolicy: Qt.TabFocus
            focus: !root.iconOnly
            Keys.onReturnPressed: root.runByKey()
            Keys.onEnterPressed: root.runByKey()
            Keys.onSpacePressed: root.runByKey()
            leftPadding: root.options.horizontalPadding
            rightPadding: root.options.horizontalPadding
            topPadding: root.options.verticalPadding
            bottomPadding: root.options.verticalPadding
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            onClicked: root.run()

            background: Rectangle {
                radius: root.options.borderRadius
                color: root.options.color
                border.color: root.options.borderColor
                border.width: root.options.borderWidth

                ElevationShadow {
                    visible: root.options.elevation > 0
                    color: root.options.color
                    elevation: root.options.elevation
                }

                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: button.Material.rippleColor
                    visible: button.pressed
                }
                FocusRing {
                    visible: button.activeFocus
                    cornerRadius: parent.radius
                }
            }

            // The content's parts name each other; it is made with the control either way.
            contentItem: Item { // qmllint disable deferred-property-id
                id: contentBox
                // From the parts' natural sizes, so that the label's width can follow the button's.
                implicitWidth: (glyph.visible ? glyph.implicitWidth : 0) + label.implicitWidth
                implicitHeight: Math.max(glyph.visible ? glyph.implicitHeight : 0, label.implicitHeight)

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 0
                    layoutDirection: root.options.iconAlignment === "end" ? Qt.RightToLeft : Qt.LeftToRight

                    Text {
                        id: glyph
                        visible: root.iconName !== "" && !root._loading
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: root.options.iconPadding
                        rightPadding: root.options.iconPadding
                        topPadding: root.options.iconPadding
                        bottomPadding: root.options.iconPadding
                        font.family: MdiFont.family
                        font.pixelSize: 20
                        color: root.options.iconColor
                        text: root.iconName !== "" ? MdiFont.glyph(root.iconName) : ""
                    }

                    StyledText {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        // Invisible while loading, so the button keeps the label's width.
                        opacity: root._loading ? 0 : 1
                        textStyle: root.options.textStyle
                        fallbackColor: root._foreground
                        // Font size 0 means no label.
                        text: root.options.textStyle.pixelSize === 0 ? "" : root.text
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.min(12, root.options.textStyle.pixelSize)
                        width: Math.min(implicitWidth, Math.max(0, contentBox.width - (glyph.visible ? glyph.implicitWidth : 0)))
                    }
                }

                BusyIndicator {
                    anchors.centerIn: parent
                    width: 23
                    height: 23
                    padding: 0
                    visible: root._loading
                    running: root._loading
                    Material.accent: root._foreground
                }
            }
        }
    }
}
