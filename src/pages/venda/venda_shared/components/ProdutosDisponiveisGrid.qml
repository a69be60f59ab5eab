pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pdv

// Product tiles: a tap launches the product through the screen, a long press shows its information.
// The pressed tint is the only feedback.
Item {
    id: root

    required property VendaScreenModel screen
    required property VendaProdutoListModel produtos
    property color cor: "#530CA3"
    property bool shown: true
    property bool horizontal: false
    // 0: from the window height; aspect 0: from the window size.
    property int count: 0
    property real aspect: 0
    property real marginLeft: 8
    property real marginRight: 8
    property real marginTop: 4
    property real marginBottom: 4
    property string emptyText: "Nenhum produto cadastrado para este grupo ainda"

    readonly property int _count: root.count > 0 ? root.count
                                                 : VendaLayout.produtosCrossCount(root.Window.height)
    readonly property real _aspect: root.aspect > 0 ? root.aspect
                                                    : VendaLayout.produtosAspect(root.Window.width, root.Window.height)
    readonly property color _tint: VendaLayout.tint(root.cor)

    ProdutosGridState {
        id: gridState
        screen: root.screen
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: root.marginLeft
        anchors.rightMargin: root.marginRight
        anchors.topMargin: root.marginTop
        anchors.bottomMargin: root.marginBottom
        visible: root.shown

        ListaVaziaWidget {
            objectName: "produtosVazio"
            anchors.left: parent.left
            anchors.right: parent.right
            visible: root.produtos.count === 0
            text: root.emptyText
        }

        GridView {
            id: grid
            objectName: "produtosGrid"
            anchors.fill: parent
            visible: root.produtos.count > 0
            clip: true
            flow: root.horizontal ? GridView.FlowTopToBottom : GridView.FlowLeftToRight
            flickableDirection: root.horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            // Tiles across the scroll direction share its extent; 1 px between them both ways.
            readonly property real _across: root.horizontal ? grid.height : grid.width
            readonly property real _cross: root._count > 0 ? grid._across / root._count : grid._across
            cellWidth: root.horizontal ? grid._cross / root._aspect : grid._cross
            cellHeight: root.horizontal ? grid._cross : grid._cross / root._aspect
            model: root.produtos

            delegate: Item {
                id: cell
                required property int index
                required property string produtoId
                required property string nome
                required property string precoTexto
                objectName: "produtoTile" + cell.index
                width: grid.cellWidth
                height: grid.cellHeight
                readonly property bool pressed: gridState.hasPressed && gridState.pressedId === cell.produtoId

                Rectangle {
                    objectName: "produtoTileBox"
                    anchors.fill: parent
                    anchors.margins: 2.5
                    radius: 8
                    border.width: 1.5
                    border.color: root.cor
                    color: cell.pressed ? root._tint : "white"

                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4

                        Text {
                            objectName: "produtoTileNome"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: "Nunito"
                            font.pixelSize: 12
                            font.bold: true
                            color: "#171A1C"
                            text: cell.nome
                        }
                        Text {
                            objectName: "produtoTilePreco"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            font.family: "Nunito"
                            font.pixelSize: 12
                            font.weight: Font.Black
                            color: "#171A1C"
                            text: cell.precoTexto
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onPressed: gridState.press(root.produtos, cell.index)
                    onCanceled: gridState.cancelPress()
                    onReleased: function (mouse) {
                        if (!cell.contains(Qt.point(mouse.x, mouse.y))) gridState.cancelPress()
                    }
                    onClicked: gridState.tap(root.produtos, cell.index)
                    onPressAndHold: {
                        gridState.cancelPress()
                        root.screen.informacaoProduto(root.produtos, cell.index)
                    }
                }
                KeyStop {
                    anchors.margins: 2.5
                    cornerRadius: 8
                    ringMargin: 0
                    onActivated: gridState.tap(root.produtos, cell.index)
                }
                // The desktop's long press: the right button shows the product's information.
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: root.screen.informacaoProduto(root.produtos, cell.index)
                }
            }
        }
    }
}
