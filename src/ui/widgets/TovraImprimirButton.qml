import QtQuick
import Pdv

// The print button of dialog footers: the printer icon, 8 px, then the label.
TovraBaseButton {
    id: root

    property string label: "Imprimir"

    text: root.label

    // The content's parts name each other; it is made with the control either way.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            TovraIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: TovraIconDrawer.printer
                size: 24
                color: root._foreground
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TovraTypography.baseButtonText
                fallbackColor: root._foreground
                text: root.label
            }
        }
    }
}
