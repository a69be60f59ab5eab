import QtQuick
import Pdv

// A circular action button of the app bar; a tap runs the action and shows its label for 1500 ms.
Item {
    id: root

    required property TovraAppBarAction action
    readonly property bool valid: TovraControls.isValidAppBarAction(root.action.child !== null,
                                                                    root.action.icon !== "", root.action.svg !== "")
    readonly property color _iconColor: root.action.isActive ? "white" : "#57636C"

    visible: root.valid
    implicitWidth: root.valid ? button.implicitWidth : 0
    implicitHeight: root.valid ? button.implicitHeight : 0

    Component.onCompleted: {
        if (!root.valid)
            console.error("(APPBAR): ação da barra sem child, icon ou svg:", root.action.label)
    }

    Item {
        id: button
        implicitWidth: custom.item ? custom.implicitWidth : 34
        implicitHeight: custom.item ? custom.implicitHeight : 34

        Loader {
            id: custom
            active: root.valid && root.action.child !== null
            sourceComponent: root.action.child
        }

        Rectangle {
            visible: root.valid && root.action.child === null
            width: 34
            height: 34
            radius: 17
            color: root.action.isActive ? "#ADDE0B" : "#ECF1F7"

            ElevationShadow {
                color: parent.color
                elevation: 2
            }

            Text {
                visible: root.action.icon !== ""
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 24
                color: root._iconColor
                text: root.action.icon !== "" ? MdiFont.glyph(root.action.icon) : ""
            }
            TovraIcon {
                visible: root.action.icon === "" && root.action.svg !== ""
                anchors.centerIn: parent
                svg: root.action.svg
                size: 24
                color: root._iconColor
            }
        }

        TapHandler {
            enabled: root.valid
            onTapped: {
                tip.open()
                TovraControls.run(root.action.tapAction, "APPBAR")
            }
        }

        KeyStop {
            objectName: "appBarActionKeys"
            enabled: root.valid
            cornerRadius: 17
            onActivated: {
                tip.open()
                TovraControls.run(root.action.tapAction, "APPBAR")
            }
        }

        TovraTooltip {
            id: tip
            text: root.action.label
            timeout: 1500
        }
        // The label belongs to the button: once the keys go to a dialog over it (the one the action opened) it
        // goes too, not left lying over the dimmed screen beside the dialog. A focus that moves on the page
        // itself, as a tap may do, leaves it showing for its time.
        Connections {
            target: root.Window.window
            enabled: tip.visible
            function onActiveFocusItemChanged() {
                if (OpenPopups.coveredByPopup(button))
                    tip.close()
            }
        }
    }
}
