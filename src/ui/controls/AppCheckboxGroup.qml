pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// A column of check boxes bound to a holder of the list of ticked texts.
Item {
    id: root

    property list<string> options
    property FormFieldController controller
    property textStyle textStyle: Theme.bodyMedium
    property color checkboxBorderColor: Theme.secondaryText
    property real checkboxBorderRadius: 4
    // True when the page model already held a selection: no initial report then.
    property bool initialized: false

    // The ticked texts as the view shows them.
    property list<string> checkboxValues

    signal changed(var values)

    function sameList(a, b): bool {
        if (a.length !== b.length)
            return false
        for (let i = 0; i < a.length; ++i) {
            if (a[i] !== b[i])
                return false
        }
        return true
    }

    function toggle(option: string) {
        const next = Array.from(root.checkboxValues)
        const at = next.indexOf(option)
        if (at >= 0)
            next.splice(at, 1)
        else
            next.push(option)
        root.checkboxValues = next
        root.controller.value = Array.from(next)
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Component.onCompleted: {
        const initial = root.controller !== null && root.controller.initialValue ? root.controller.initialValue : []
        root.checkboxValues = Array.from(initial)
        if (!root.initialized && root.checkboxValues.length > 0)
            Qt.callLater(function () { root.changed(root.checkboxValues) })
    }

    Connections {
        target: root.controller
        function onValueChanged() {
            const value = root.controller.value ? Array.from(root.controller.value) : []
            if (!root.sameList(root.checkboxValues, value))
                root.checkboxValues = value
            root.changed(value)
        }
    }

    Column {
        id: column
        width: root.width

        Repeater {
            model: root.options

            delegate: Item {
                id: row
                required property string modelData
                readonly property bool ticked: root.checkboxValues.indexOf(row.modelData) >= 0

                width: column.width
                implicitWidth: box.width + 8 + optionText.implicitWidth
                implicitHeight: Math.max(box.height, optionText.implicitHeight) + 8

                Rectangle {
                    id: box
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: root.checkboxBorderRadius
                    color: row.ticked ? "#B4DD2B" : "transparent"
                    border.width: 2
                    border.color: root.checkboxBorderColor

                    Text {
                        anchors.centerIn: parent
                        visible: row.ticked
                        font.family: MdiFont.family
                        font.pixelSize: 14
                        color: "#14181B"
                        text: MdiFont.glyph("check")
                    }
                    TapHandler {
                        // This control's tap alone: a passive one also reaches what lies under a modal popup.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: root.toggle(row.modelData)
                    }
                }
                KeyStop {
                    group: column
                    onActivated: root.toggle(row.modelData)
                }
                StyledText {
                    id: optionText
                    anchors.left: box.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: root.textStyle
                    text: row.modelData
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
