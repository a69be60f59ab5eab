pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// A vertical group of radio options bound to a text holder; a selected option stays selected when
// tapped again.
Item {
    id: root

    property list<string> options
    property FormFieldController controller
    property textStyle textStyle: Theme.bodyMedium
    property textStyle selectedTextStyle: Theme.bodyMedium

    readonly property list<string> shownOptions: root.options.length > 0 ? root.options : ["[Option]"]

    signal changed(string value)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Connections {
        target: root.controller
        function onValueChanged() {
            root.changed(root.controller.value)
        }
    }

    Column {
        id: column

        Repeater {
            model: root.shownOptions

            delegate: Item {
                id: row
                required property string modelData
                readonly property bool selected: root.controller !== null && root.controller.value === row.modelData

                function choose() {
                    if (root.controller !== null)
                        root.controller.value = row.modelData
                }

                implicitWidth: radio.width + optionText.implicitWidth
                implicitHeight: 32

                Rectangle {
                    id: radio
                    width: 40
                    height: 32
                    color: "transparent"

                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: row.selected ? "#003366" : "#57636C"

                        Rectangle {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            radius: 5
                            color: "#003366"
                            visible: row.selected
                        }
                    }
                }
                StyledText {
                    id: optionText
                    anchors.left: radio.right
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: row.selected ? root.selectedTextStyle : root.textStyle
                    text: row.modelData
                }
                TapHandler {
                    // This control's tap alone: a passive one also reaches what lies under a modal popup.
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: row.choose()
                }
                KeyStop {
                    // The arrow keys move among this group's options only.
                    group: column
                    onActivated: row.choose()
                }
            }
        }
    }
}
