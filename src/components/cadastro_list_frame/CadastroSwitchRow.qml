import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// A form row with a title, a subtitle and a switch at its end; a tap on the texts flips it as well.
Item {
    id: root

    property string title
    property string subtitle
    property bool checked
    property color accent: Theme.secondary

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

        // The texts flip the switch too; the switch handles its own taps.
        TapHandler {
            onTapped: root.toggled(!root.checked)
        }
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
        accent: root.accent
        checked: root.checked
        onToggled: root.toggled(control.checked)
    }
}
