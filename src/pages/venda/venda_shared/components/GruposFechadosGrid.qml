pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// All groups as tiles. The highlight is the grid's own: the tile tapped last here, set before the
// screen's handler runs.
Item {
    id: root

    required property VendaScreenModel screen
    property bool horizontal: false
    // 0: from the window height.
    property int count: 0
    property real aspect: 1
    property real marginLeft: 0
    property real marginRight: 5
    property real marginTop: 0
    property real marginBottom: 0
    property real iconDivisor: 3
    property real gap: 6
    property real cornerRadius: 16
    property real fontSize: 10
    property string selectedId: ""
    property bool hasSelected: false

    readonly property int _count: root.count > 0 ? root.count : VendaLayout.gruposCrossCount(root.Window.height)
    readonly property bool _fitted: ResponsiveLayout.isWideScreen(root.Window.width)

    GridView {
        id: grid
        objectName: "gruposGrid"
        anchors.fill: parent
        anchors.leftMargin: root.marginLeft
        anchors.rightMargin: root.marginRight
        anchors.topMargin: root.marginTop
        anchors.bottomMargin: root.marginBottom
        clip: true
        flow: root.horizontal ? GridView.FlowTopToBottom : GridView.FlowLeftToRight
        flickableDirection: root.horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        // 6 px between tiles: each cell carries half of it on every side.
        readonly property real _across: root.horizontal ? grid.height : grid.width
        readonly property real _cross: grid._across / Math.max(1, root._count)
        cellWidth: root.horizontal ? grid._cross / root.aspect : grid._cross
        cellHeight: root.horizontal ? grid._cross : grid._cross / root.aspect
        model: root.screen.grupos

        delegate: Item {
            id: cell
            required property int index
            required property string grupoId
            required property string nome
            required property string iconName
            required property color cor
            required property color tint
            objectName: "grupoTile" + cell.index
            width: grid.cellWidth
            height: grid.cellHeight
            readonly property bool selected: root.hasSelected && root.selectedId === cell.grupoId
            // The group's own colour is often too light to be read: on its tint the name takes it deepened,
            // and on the colour itself white, or dark where the colour is light.
            readonly property color tinta: cell.selected
                                           ? (0.299 * cell.cor.r + 0.587 * cell.cor.g + 0.114 * cell.cor.b > 0.5
                                              ? "#14181B" : "white")
                                           : Qt.darker(cell.cor, 1.7)

            Rectangle {
                id: box
                objectName: "grupoTileBox"
                anchors.fill: parent
                anchors.margins: 3
                radius: root.cornerRadius
                border.width: 1
                border.color: cell.cor
                color: cell.selected ? cell.cor : cell.tint

                Item {
                    id: area
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.rightMargin: 5

                    Column {
                        id: column
                        anchors.centerIn: parent
                        width: area.width
                        // From 767 px the column is scaled down to fit the tile, never enlarged.
                        scale: root._fitted && column.implicitHeight > area.height && column.implicitHeight > 0
                               ? area.height / column.implicitHeight : 1

                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: box.width / root.iconDivisor
                            height: box.width / root.iconDivisor + (root._fitted ? 10 : 1)
                            DinamicIcon {
                                objectName: "grupoTileIcon"
                                iconName: cell.iconName
                                size: box.width / root.iconDivisor
                                color: cell.tinta
                            }
                        }
                        Item {
                            width: 1
                            height: root.gap
                        }
                        Text {
                            objectName: "grupoTileNome"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: "Nunito"
                            font.weight: Font.DemiBold
                            font.pixelSize: root.fontSize
                            color: cell.tinta
                            text: cell.nome
                        }
                    }
                }
            }

            function choose() {
                root.selectedId = cell.grupoId
                root.hasSelected = true
                root.screen.grupoFechadoClicked(cell.index)
            }
            TapHandler {
                onTapped: cell.choose()
            }
            // The ring lies on the tile's own edge: the column clips at the tiles' sides, and the tiles are
            // too close together for a ring around them.
            KeyStop {
                objectName: "grupoTileKeys"
                anchors.margins: 3
                ringMargin: 0
                cornerRadius: root.cornerRadius
                onActivated: cell.choose()
            }
        }
    }
}
