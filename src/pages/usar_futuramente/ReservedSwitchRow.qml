import QtQuick
import QtQuick.Layouts
import Pdv

// A settings row: a title with a line under it, and a switch at the row's end.
Item {
    id: root

    property string title
    property string subtitle
    property bool checked
    readonly property alias control: control

    signal toggled(bool checked)

    implicitWidth: 300
    implicitHeight: Math.max(texts.implicitHeight, control.implicitHeight) + 16

    ColumnLayout {
        id: texts
        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.bodyLarge
            text: root.title
            wrapMode: Text.Wrap
        }
        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.labelMedium
            fallbackColor: Theme.secondaryText
            text: root.subtitle
            wrapMode: Text.Wrap
        }
    }

    AppSwitch {
        id: control
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        accent: Theme.secondary
        checked: root.checked
        onToggled: root.toggled(control.checked)
    }
}
