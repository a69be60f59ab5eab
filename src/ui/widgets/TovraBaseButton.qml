import QtQuick
import QtQuick.Controls
import Pdv

// The pill button of dialog footers. Without an action it is disabled and drawn in the disabled colours:
// callers drop the action while their operation runs.
AbstractButton {
    id: root

    // function(), or null.
    property var pressAction: null
    property color backgroundColor: "#530CA3"
    property color foregroundColor: "white"
    property color borderColor: "transparent"
    property real borderWidth: 0
    readonly property real buttonBorderRadius: 32
    readonly property color _foreground: root.enabled ? root.foregroundColor : Qt.rgba(0, 0, 0, 0.38)

    enabled: root.pressAction !== null && root.pressAction !== undefined
    hoverEnabled: false
    // Tab reaches it; a click doesn't take the keyboard from the field that has it.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    topPadding: 12
    bottomPadding: 12
    leftPadding: 0
    rightPadding: 0
    implicitWidth: implicitContentWidth + 32
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    onClicked: TovraControls.run(root.pressAction, "BOTAO")

    background: Rectangle {
        radius: root.buttonBorderRadius
        color: root.enabled ? root.backgroundColor : Qt.rgba(0, 0, 0, 0.12)
        border.color: root.enabled ? root.borderColor : "transparent"
        border.width: root.enabled ? root.borderWidth : 0

        FocusRing {
            visible: root.activeFocus
            cornerRadius: parent.radius
        }
    }

    contentItem: StyledText {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textStyle: TovraTypography.baseButtonText
        fallbackColor: root._foreground
        text: root.text
    }
}
