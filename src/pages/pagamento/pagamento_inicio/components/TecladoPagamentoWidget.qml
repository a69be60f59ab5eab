pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The payment screen's numeric keypad. It knows nothing of money: a key awaits its handler with a spinner,
// then tells the screen that the amount changed. The physical keyboard reaches it too: digits of both rows,
// Backspace, the comma (or the pad's decimal key) and both Enters; other keys go on.
DesktopKeypadArea {
    id: root
    objectName: "tecladoPagamento"

    // function(newValue: string): QmlTask, the screen's digit handler.
    required property var digitAction
    // function(): QmlTask, the screen's delete handler.
    required property var deleteAction
    // function(), the keyboard's decimal comma; null: the comma is not taken.
    property var decimalAction: null
    // function(), Enter; null: Enter is not taken.
    property var confirmAction: null

    signal changed()

    hasDecimal: root.decimalAction !== null
    // Its keys are the stops: Tab reaches the first one as Shift+Tab leaves it, the same way both ways. The
    // keypad still takes the keys itself when the screen hands them to the amount.
    activeFocusOnTab: false

    onDigit: function (digit) { root.runKey(root.digitAction, digit) }
    onBackspace: root.runKey(root.deleteAction)
    onDecimal: root.runKey(root.decimalAction)
    onConfirm: {
        if (root.confirmAction)
            TovraControls.run(root.confirmAction, "TECLADO_PAGAMENTO")
    }

    // A key of the keyboard does what the same key on the screen does, change notice included.
    function runKey(action, digit) {
        TovraControls.run(action, "TECLADO_PAGAMENTO", digit)
        root.changed()
    }

    // The screen shows it once its sale is in, and the other layout's keypad when the window turns.
    Component.onCompleted: root.requestKeypadFocus()
    onVisibleChanged: if (root.visible) root.requestKeypadFocus()

    readonly property bool wide: ResponsiveLayout.useWideLandscapeLayout(root.Window.width, root.Window.height)
    readonly property real rowSpacing: root.wide ? 10 : 5
    readonly property real keySpacing: root.wide ? 12 : 6
    readonly property int digitSize: root.wide ? 36 : 28
    readonly property int iconSize: root.wide ? 28 : 22
    readonly property real rowHeight: Math.max(0, (root.height - 3 * root.rowSpacing) / 4)
    readonly property real threeKeyWidth: Math.max(0, (root.width - 2 * root.keySpacing) / 3)
    readonly property real zeroWidth: root.wide ? 2 * root.threeKeyWidth + root.keySpacing
                                                : Math.max(0, (root.width - root.keySpacing) / 2)
    readonly property real deleteWidth: root.wide ? root.threeKeyWidth : root.zeroWidth

    component Key: FFButtonWidget {
        id: key
        property string digit
        readonly property bool isDelete: key.digit === ""
        objectName: key.isDelete ? "teclaApagar" : "tecla" + key.digit
        height: root.rowHeight
        text: key.digit
        options: FFButtonOptions {
            width: key.width
            height: key.height
            elevation: 0
            borderRadius: 8
            color: Theme.primaryBackground
            textStyle: TextStyleHelper.override(Theme.titleLarge, {fontSize: root.digitSize, color: Theme.primaryText})
        }
        action: function () {
            if (key.isDelete)
                return root.deleteAction()
            return root.digitAction(key.text)
        }
        onActionFinished: root.changed()
        // A key left by Tab is not where Tab comes back in: the keypad itself is, then its keys from the first
        // (the keypad remembered the key, and Tab from the means passed over the digits to it).
        onActiveFocusChanged: {
            if (!key.activeFocus)
                key.focus = false
        }

        Text {
            visible: key.isDelete && !key.loading
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: root.iconSize
            color: Theme.primaryText
            text: key.isDelete ? MdiFont.glyph("backspace-outline") : ""
        }
    }

    Column {
        anchors.fill: parent
        spacing: root.rowSpacing

        Repeater {
            model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]
            delegate: Row {
                id: digitRow
                required property var modelData
                spacing: root.keySpacing

                Repeater {
                    model: digitRow.modelData
                    delegate: Key {
                        required property string modelData
                        digit: modelData
                        width: root.threeKeyWidth
                    }
                }
            }
        }

        Row {
            spacing: root.keySpacing

            Key {
                digit: "0"
                width: root.zeroWidth
            }
            Key {
                width: root.deleteWidth
            }
        }
    }
}
