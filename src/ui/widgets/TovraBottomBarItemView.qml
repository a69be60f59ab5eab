import QtQuick
import Pdv

// The view of one bottom-bar slot: an item, or (with no item) an invisible, inert placeholder.
Item {
    id: root

    property TovraBottomBarItem item: null
    readonly property bool tappable: root.item !== null && !root.item.isLoading && !root.item.disabled
                                     && root.item.tapAction !== null && root.item.tapAction !== undefined

    opacity: root.item === null ? 0 : root.item.isLoading ? 1 : root.item.opacity

    function tap() {
        if (root.tappable)
            TovraControls.run(root.item.tapAction, "BARRA")
    }

    Column {
        anchors.centerIn: parent
        spacing: 1
        visible: root.item !== null

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24

            ProgressRing {
                visible: root.item !== null && root.item.isLoading
                anchors.fill: parent
                color: "#171A1C"
                strokeWidth: 2.5
            }
            TovraIcon {
                visible: root.item !== null && !root.item.isLoading
                anchors.fill: parent
                svg: root.item ? root.item.svg : ""
                size: 24
                color: "#171A1C"
                strokeWidth: root.item ? root.item.strokeWidth : NaN
            }
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: TovraTypography.sansRegularBlack
            text: root.item ? root.item.label : ""
        }
    }

    TapHandler {
        enabled: root.tappable
        onTapped: root.tap()
    }
    KeyStop {
        enabled: root.tappable
        cornerRadius: 8
        onActivated: root.tap()
    }
}
