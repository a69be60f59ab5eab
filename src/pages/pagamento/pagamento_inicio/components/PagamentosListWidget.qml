pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The strip of the sale's valid payments: a tap shows a payment's details, a long press cancels it.
// Nothing at all without a valid payment.
Item {
    id: root
    objectName: "pagamentosList"

    required property PagamentosListModel listModel
    // The tiles were drawn anew (a payment added or removed) and the keys went with the tile that had them:
    // the screen gives them to what it types into.
    signal keysLeft()
    Connections {
        id: tilesWatcher
        target: root.listModel
        function onTilesChanged() {
            // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
            Qt.callLater(function () { // qmllint disable type
                if (root && OpenPopups.keysWithNobody(root))
                    root.keysLeft()
            })
        }
    }
    Component.onDestruction: tilesWatcher.enabled = false
    property real leftInset: 15
    property real topInset: 0
    property real rightInset: 10
    property real bottomInset: 0

    visible: root.listModel.hasPagamentos
    implicitWidth: root.Window.width
    implicitHeight: root.listModel.hasPagamentos ? root.listModel.stripHeight(root.Window.width) : 0

    ListView {
        id: strip
        anchors.fill: parent
        anchors.leftMargin: root.leftInset
        anchors.topMargin: root.topInset
        anchors.rightMargin: root.rightInset
        anchors.bottomMargin: root.bottomInset
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.listModel.tiles

        delegate: Item {
            id: tile
            required property var modelData
            required property int index
            objectName: "pagamentoTile" + tile.index
            width: 160
            height: strip.height

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                Item {
                    width: 50
                    height: 50

                    TovraIcon {
                        objectName: "pagamentoIcon"
                        visible: tile.modelData.iconSvg !== ""
                        anchors.centerIn: parent
                        width: tile.modelData.iconSize
                        height: tile.modelData.iconSize
                        size: tile.modelData.iconSize
                        svg: tile.modelData.iconSvg
                        color: "#B4DD2B"
                    }
                }

                Column {
                    width: 110
                    height: 50
                    spacing: 4

                    Text {
                        objectName: "pagamentoNome"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 12
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.primaryText
                        text: tile.modelData.nome
                    }
                    Text {
                        objectName: "pagamentoValor"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 16
                        color: Theme.primaryText
                        text: tile.modelData.valorTexto
                    }
                }
            }

            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.listModel.showPaymentInfo(tile.index)
                onLongPressed: root.listModel.removePagamento(tile.index)
            }
            // The menu key is the keyboard's long press; Delete, on every keyboard, too.
            KeyStop {
                ringMargin: 2
                onActivated: root.listModel.showPaymentInfo(tile.index)
                Keys.onMenuPressed: root.listModel.removePagamento(tile.index)
                Keys.onDeletePressed: root.listModel.removePagamento(tile.index)
            }
            // The payment's removal, where the keyboard and the eye find it: its own stop after the tile's.
            Text {
                objectName: "pagamentoRemover" + tile.index
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 4
                font.family: MdiFont.family
                font.pixelSize: 18
                color: "#DC2626"
                text: MdiFont.glyph("close-circle")
                TapHandler {
                    onTapped: root.listModel.removePagamento(tile.index)
                }
                KeyStop {
                    cornerRadius: 9
                    ringMargin: -2
                    onActivated: root.listModel.removePagamento(tile.index)
                }
            }
        }
    }
}
