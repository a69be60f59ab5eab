import QtQuick
import Pdv

// One open table: its number on a circle coloured by the time since its last launch, the caption, its age
// and, when another terminal holds it, a red lock at the top.
Item {
    id: root

    required property int index
    required property string numeroMesa
    required property string legenda
    required property string idade
    required property color cor
    required property bool bloqueada

    signal tapped(int row)
    signal longPressed(int row)

    objectName: "mesaTile_" + root.numeroMesa

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "white"
        border.color: "#E0E3E7"
        border.width: 1
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 2

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.width - 8, root.height * 0.55)
            height: width

            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: parent.width
                color: "#57636C"
                text: MdiFont.glyph("table-furniture")
            }
            Rectangle {
                objectName: "mesaCirculo"
                anchors.centerIn: parent
                width: parent.width * 0.62
                height: width
                radius: width / 2
                color: root.cor
                border.color: "#57636C"
                border.width: 1

                StyledText {
                    anchors.centerIn: parent
                    textStyle: TextStyleHelper.override(Theme.titleMedium, {color: "#14181B"})
                    text: root.numeroMesa
                }
            }
        }
        StyledText {
            width: parent.width
            visible: root.legenda !== ""
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textStyle: Theme.labelMedium
            text: root.legenda
        }
        StyledText {
            width: parent.width
            visible: root.idade !== ""
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: Theme.labelSmall
            fallbackColor: Theme.secondaryText
            text: root.idade
        }
    }

    Text {
        objectName: "mesaCadeado"
        visible: root.bloqueada
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 2
        font.family: MdiFont.family
        font.pixelSize: 18
        color: "#E53935"
        text: MdiFont.glyph("lock")
    }

    KeyStop {
        objectName: "mesaTileKeys"
        cornerRadius: 10
        onActivated: root.tapped(root.index)
    }

    TapHandler {
        onTapped: root.tapped(root.index)
        onLongPressed: root.longPressed(root.index)
    }
    // The desktop's long press: the right button shows the table's information.
    TapHandler {
        acceptedButtons: Qt.RightButton
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.longPressed(root.index)
    }
}
