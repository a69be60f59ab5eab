import QtQuick
import Pdv

// What a list shows when it has nothing to show: its text centred across the top of the space it is given.
Item {
    id: root

    property string text: ""

    implicitHeight: placeholder.implicitHeight + 32

    StyledText {
        id: placeholder
        objectName: "listaVaziaText"
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textStyle: Theme.bodyMedium
        fallbackColor: Theme.secondaryText
        text: root.text.length > 0 ? root.text : "Lista Vazia"
    }
}
