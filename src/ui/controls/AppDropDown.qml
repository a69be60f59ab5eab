pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// A drop-down field: single choice into `controller`, or multiple choice into `multiSelectController`,
// optionally with a search field on top of its menu. Tab reaches it; Space, Enter or Down opens its menu,
// where the arrows move, Enter chooses and Esc goes back to the field.
Item {
    id: root

    property FormFieldController controller
    property FormListFieldController multiSelectController
    property string hintText
    property string searchHintText
    property list<string> options
    // A list of labels matching the options by position, or null.
    property var optionLabels: null
    // Material Design Icons name of the icon at the end of the field.
    property string iconName: "menu-down"
    property real maxHeight: NaN
    property color fillColor: "white"
    property textStyle searchHintTextStyle: Theme.bodyMedium
    property textStyle searchTextStyle: Theme.bodyMedium
    property textStyle textStyle: Theme.bodyMedium
    property real elevation: 2
    property real borderWidth: 0
    property real borderRadius: 0
    property color borderColor: "transparent"
    property real marginStart: 12
    property real marginEnd: 12
    property real marginTop: 4
    property real marginBottom: 4
    property bool isOverButton: false
    property bool hasMenuOffset: false
    property real menuOffsetX: 0
    property real menuOffsetY: 0
    property bool isSearchable: false
    property bool isMultiSelect: false

    readonly property alias menuOpen: menu.visible
    // What is typed in the menu's search field.
    property alias searchText: search.text
    readonly property alias state: choices

    signal changed(var value)
    signal multiSelectChanged(var values)

    function open() {
        menu.open()
    }

    function close() {
        menu.close()
    }

    function select(option: string) {
        if (root.isMultiSelect) {
            if (root.multiSelectController !== null)
                root.multiSelectController.toggle(option)
            return
        }
        if (root.controller !== null)
            root.controller.value = option
        menu.close()
    }

    implicitWidth: 200
    implicitHeight: 48
    activeFocusOnTab: true
    Keys.onSpacePressed: menu.open()
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()
    Keys.onDownPressed: menu.open()

    DropDownState {
        id: choices
        options: root.options
        optionLabels: root.optionLabels
        isMultiSelect: root.isMultiSelect
        value: root.isMultiSelect ? (root.multiSelectController ? root.multiSelectController.value : null)
                                  : (root.controller ? root.controller.value : null)
    }

    Connections {
        target: root.isMultiSelect ? root.multiSelectController : root.controller
        function onValueChanged() {
            choices.refresh()
            if (root.isMultiSelect)
                root.multiSelectChanged(root.multiSelectController.value)
            else
                root.changed(root.controller.value)
        }
    }

    Rectangle {
        id: field
        anchors.fill: parent
        color: root.fillColor
        radius: root.borderRadius
        border.width: root.borderWidth
        border.color: root.borderColor

        StyledText {
            anchors.left: parent.left
            anchors.right: icon.left
            anchors.leftMargin: root.marginStart
            anchors.verticalCenter: parent.verticalCenter
            textStyle: root.textStyle
            text: choices.hasSelection ? choices.selectedText : root.hintText
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            id: icon
            anchors.right: parent.right
            anchors.rightMargin: root.marginEnd
            anchors.verticalCenter: parent.verticalCenter
            font.family: MdiFont.family
            font.pixelSize: 24
            color: Theme.secondaryText
            text: root.iconName !== "" ? MdiFont.glyph(root.iconName) : ""
        }
        TapHandler {
            // This control's tap alone: a passive one also reaches what lies under a modal popup.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: menu.opened ? menu.close() : menu.open()
        }
        FocusRing {
            visible: root.activeFocus
            cornerRadius: root.borderRadius
        }
    }

    Popup {
        id: menu
        x: root.hasMenuOffset ? root.menuOffsetX : 0
        y: (root.isOverButton ? 0 : root.height) + (root.hasMenuOffset ? root.menuOffsetY : 0)
        width: root.width
        height: Math.min((searchBox.visible ? searchBox.height : 0) + list.contentHeight,
                         isNaN(root.maxHeight) ? Infinity : root.maxHeight)
        padding: 0
        // Kept inside the window: a menu opened near its bottom edge moves up instead of running past it,
        // where its last options could not be tapped.
        margins: 0
        Material.elevation: root.elevation
        focus: true
        property bool fromField: false
        onAboutToShow: menu.fromField = root.activeFocus
        onOpened: {
            // The field's value is a variant: indexOf takes it as it comes, and finds nothing when it is empty.
            list.currentIndex = Math.max(0, choices.visibleOptions.indexOf(root.controller ? root.controller.value : "")) // qmllint disable type
            if (root.isSearchable)
                search.forceActiveFocus()
            else
                list.forceActiveFocus()
        }
        onClosed: {
            search.text = ""
            if (menu.fromField)
                root.forceActiveFocus()
        }

        enter: Transition {
            SequentialAnimation {
                PropertyAction { property: "opacity"; value: 0 }
                PauseAnimation { duration: 75 }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 75; easing.type: Easing.Linear }
            }
        }

        background: Rectangle {
            color: "white"
            radius: 4
        }

        // The content's parts name each other; it is made with the control either way.
        contentItem: Column { // qmllint disable deferred-property-id

            Item {
                id: searchBox
                visible: root.isSearchable
                width: parent.width
                height: 50

                TextField {
                    id: search
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.topMargin: 8
                    anchors.rightMargin: 8
                    anchors.bottomMargin: 4
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 8
                    bottomPadding: 8
                    font: root.searchTextStyle.font
                    placeholderText: root.searchHintText
                    placeholderTextColor: root.searchHintTextStyle.hasColor ? root.searchHintTextStyle.color : Theme.secondaryText
                    onTextChanged: choices.searchText = text
                    Keys.onDownPressed: list.forceActiveFocus()
                    background: Rectangle {
                        radius: 8
                        color: "white"
                        border.width: search.activeFocus ? 2 : 1
                        border.color: search.activeFocus ? Theme.primary : Theme.secondaryText
                    }
                }
            }

            ListView {
                id: list
                width: parent.width
                height: menu.height - (searchBox.visible ? searchBox.height : 0)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: choices.visibleOptions
                keyNavigationEnabled: true
                Keys.onReturnPressed: list.chooseCurrent()
                Keys.onEnterPressed: list.chooseCurrent()
                Keys.onSpacePressed: list.chooseCurrent()

                function chooseCurrent() {
                    if (list.currentIndex >= 0 && list.currentIndex < choices.visibleOptions.length)
                        root.select(choices.visibleOptions[list.currentIndex])
                }

                delegate: ItemDelegate {
                    id: item
                    required property string modelData
                    readonly property bool ticked: root.isMultiSelect && choices.checkedOptions.indexOf(item.modelData) >= 0

                    width: ListView.view.width
                    height: 48
                    padding: 0
                    leftPadding: Math.max(0, root.marginStart)
                    rightPadding: Math.max(0, root.marginEnd)
                    onClicked: root.select(item.modelData)
                    // The row's own shade: the style's ripple, drawn by the raster renderer, spread a grey disc far
                    // past the row under a resting mouse.
                    background: Rectangle {
                        color: item.down ? Theme.customColor2 : item.hovered ? Theme.primaryBackground : "transparent"
                        // The row the arrows are on.
                        FocusRing {
                            margin: 2
                            visible: list.activeFocus && item.ListView.isCurrentItem
                        }
                    }

                    contentItem: Row {
                        spacing: root.isMultiSelect ? 16 : 0

                        Text {
                            visible: root.isMultiSelect
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: MdiFont.family
                            font.pixelSize: 24
                            color: Theme.secondaryText
                            text: !root.isMultiSelect ? ""
                                : MdiFont.glyph(item.ticked ? "checkbox-marked-outline" : "checkbox-blank-outline")
                        }
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: root.textStyle
                            text: choices.optionTexts[item.modelData] ?? item.modelData
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
