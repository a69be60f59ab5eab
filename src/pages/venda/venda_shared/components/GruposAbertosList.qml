pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The groups in one scrolling row over the open-group panel; the highlight follows the screen's selected
// group, whichever way it was chosen.
Item {
    id: root

    required property VendaScreenModel screen
    // Fixed by the first item laid out, kept while the strip exists.
    property real iconSize: 0

    ListView {
        id: strip
        objectName: "gruposStrip"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 6
        leftMargin: 6
        rightMargin: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.screen.grupos

        delegate: Item {
            id: item
            required property int index
            required property string grupoId
            required property string nome
            required property string iconName
            required property color cor
            required property color tint
            objectName: "grupoAberto" + item.index
            height: strip.height
            width: box.width
            readonly property bool selected: root.screen.hasGrupoSelecionado
                                             && root.screen.grupoSelecionadoId === item.grupoId
            readonly property real available: strip.height - 12

            function fixIconSize() {
                if (root.iconSize <= 0 && item.available > 0) root.iconSize = item.available * 0.9 / 3
            }
            Component.onCompleted: item.fixIconSize()
            onAvailableChanged: item.fixIconSize()

            // Raised while the panel is open.
            Rectangle {
                x: box.x
                y: box.y + (root.screen.grupoAberto ? 2 : 0)
                width: box.width
                height: box.height
                radius: 8
                color: Qt.rgba(0, 0, 0, root.screen.grupoAberto ? 0.18 : 0)
            }
            Rectangle {
                id: box
                objectName: "grupoAbertoBox"
                y: 6
                width: item.available * 0.9
                height: item.available
                radius: 8
                color: item.selected ? item.cor : item.tint
                border.width: 1
                border.color: item.selected ? "transparent" : item.cor

                Column {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    topPadding: (box.height - icon.height - label.height) / 3
                    spacing: (box.height - icon.height - label.height) / 3

                    DinamicIcon {
                        id: icon
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: item.iconName
                        size: root.iconSize
                        color: item.selected ? "white" : item.cor
                    }
                    Text {
                        id: label
                        objectName: "grupoAbertoNome"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: "Nunito"
                        font.pixelSize: 11
                        color: item.selected ? "white" : item.cor
                        text: item.nome
                    }
                }
            }

            TapHandler {
                onTapped: root.screen.grupoAbertoClicked(item.index)
            }
            KeyStop {
                objectName: "grupoAbertoKeys"
                cornerRadius: 8
                onActivated: root.screen.grupoAbertoClicked(item.index)
            }
        }
    }
}
