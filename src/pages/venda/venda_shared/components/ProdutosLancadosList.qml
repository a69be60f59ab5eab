pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The sale's lines: a double tap opens a line's complements, a long press its dialog, and on wide windows
// the steppers change its quantity. The list never changes the sale itself.
Item {
    id: root

    required property VendaScreenModel screen
    readonly property bool wide: ResponsiveLayout.isWideScreen(root.Window.width)
    readonly property alias listView: list

    // A quantity stepper of the wide cell. Greyed out on a line the kitchen has: a tap there only tells why
    // it is refused.
    component Stepper: Rectangle {
        id: stepper
        property string glyph
        property bool ativo: true
        signal tapped()
        width: 26
        height: 26
        radius: 6
        color: stepper.ativo ? "white" : "#EEF1F4"
        border.width: 1.5
        border.color: stepper.ativo ? "#91B4C6" : "#D3DAE0"
        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 15
            color: stepper.ativo ? "#171A1C" : "#A7B0B7"
            text: MdiFont.glyph(stepper.glyph)
        }
        // Over the row's own press handling, so that a step is not also a tap on the row.
        MouseArea {
            anchors.fill: parent
            onClicked: stepper.tapped()
        }
        KeyStop {
            enabled: stepper.ativo
            cornerRadius: stepper.radius
            onActivated: stepper.tapped()
        }
    }

    Connections {
        target: root.screen
        // A line that holds the keyboard stays in view: scrolled away, its row would go, and the focus with it.
        function onScrollRequested() {
            if (!list.activeFocus)
                list.positionViewAtEnd()
        }
    }

    ProdutosLancadosListState {
        id: listState
        screen: root.screen
    }

    // The row that had the keys went (its line removed): the line now in its place takes them, or, with no
    // line left, the page does (its product search takes them from there).
    property int _linhaComFoco: -1
    Connections {
        id: keysWatcher
        target: root.Window.window
        function onActiveFocusItemChanged() {
            if (root.Window.activeFocusItem !== list)
                return
            const linha = Math.min(root._linhaComFoco, list.count - 1)
            const row = linha >= 0 ? list.itemAtIndex(linha) : null
            if (!row || !OpenPopups.focusStopIn(row))
                list.focus = false
        }
    }
    // Not while the page goes: its items leave one by one, each handing the keys on.
    Component.onDestruction: keysWatcher.enabled = false

    ListView {
        id: list
        objectName: "lancadosList"
        anchors.fill: parent
        anchors.topMargin: 5
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.screen.lancados

        delegate: Column {
            id: row
            required property int index
            required property string nome
            required property var observacoes
            required property var complementos
            required property string quantidadeWide
            required property string quantidadeNarrow
            required property string unitarioWide
            required property string unitarioNarrow
            required property string finalWide
            required property string finalNarrow
            required property bool lancadoPreviamente
            required property bool alteravel
            width: list.width

            // Between rows: a thin rule on wide windows, a small gap otherwise.
            Item {
                visible: row.index > 0
                width: parent.width
                height: root.wide ? 12 : 2
                Rectangle {
                    visible: root.wide
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: "#91B4C6"
                }
            }

            Rectangle {
                id: card
                objectName: "lancadoRow" + row.index
                width: parent.width
                height: content.implicitHeight + (root.wide ? 12 : 8)
                radius: 6
                color: listState.highlightedRow === row.index ? Qt.rgba(0, 0.4, 0.6, 0.12) : "transparent"
                Behavior on color {
                    ColorAnimation { duration: 100; easing.type: Easing.OutCubic }
                }

                MouseArea {
                    anchors.fill: parent
                    onPressed: listState.press(row.index)
                    onReleased: listState.release()
                    onCanceled: listState.cancelPress()
                    onClicked: listState.tap(row.index)
                    onPressAndHold: listState.longPress(row.index)
                }
                // The desktop's long press: the right button opens what holding the row opens.
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: listState.longPress(row.index)
                }
                // The menu key is the keyboard's long press.
                KeyStop {
                    id: rowStop
                    objectName: "lancadoRowKeys"
                    cornerRadius: card.radius
                    ringMargin: 0
                    onActiveFocusChanged: if (rowStop.activeFocus) root._linhaComFoco = row.index
                    // One key press opens the line, as the double tap does; a line the kitchen has opens its
                    // dialog, the only change it still takes, so no key a keyboard may lack is needed.
                    onActivated: listState.openByKey(row.index)
                    Keys.onMenuPressed: listState.longPress(row.index)
                }

                RowLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    // Shares of the row: 4/10/3/3/1 wide, 2/12/3/3/1 narrow; 21 either way.
                    readonly property real share: card.width / 21

                    // Quantity: steppers on wide windows.
                    Item {
                        Layout.preferredWidth: content.share * (root.wide ? 4 : 2)
                        Layout.maximumWidth: content.share * (root.wide ? 4 : 2)
                        implicitHeight: root.wide ? 26 : quantidadeNarrowText.implicitHeight
                        Row {
                            id: steppers
                            visible: root.wide
                            anchors.verticalCenter: parent.verticalCenter
                            scale: implicitWidth > parent.width && implicitWidth > 0 ? parent.width / implicitWidth : 1
                            transformOrigin: Item.Left
                            Stepper {
                                objectName: "lancadoMenos"
                                glyph: "minus"
                                ativo: row.alteravel
                                onTapped: listState.step(row.index, -1)
                            }
                            Text {
                                objectName: "lancadoQuantidade"
                                anchors.verticalCenter: parent.verticalCenter
                                leftPadding: 6
                                rightPadding: 6
                                font.family: "Nunito"
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                text: row.quantidadeWide
                            }
                            Stepper {
                                objectName: "lancadoMais"
                                glyph: "plus"
                                ativo: row.alteravel
                                onTapped: listState.step(row.index, 1)
                            }
                        }
                        Text {
                            id: quantidadeNarrowText
                            objectName: "lancadoQuantidadeNarrow"
                            visible: !root.wide
                            anchors.centerIn: parent
                            font.family: "Nunito"
                            font.pixelSize: 16
                            text: row.quantidadeNarrow
                        }
                    }

                    ColumnLayout {
                        Layout.preferredWidth: content.share * (root.wide ? 10 : 12)
                        Layout.maximumWidth: content.share * (root.wide ? 10 : 12)
                        spacing: root.wide ? 6 : 4
                        Text {
                            objectName: "lancadoNome"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: "Nunito"
                            font.pixelSize: 14
                            font.bold: true
                            color: "#171A1C"
                            text: row.nome
                        }
                        Repeater {
                            model: row.observacoes
                            // The note as typed, never as markup: it may come from another terminal.
                            delegate: RowLayout {
                                id: nota
                                required property string modelData
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    Layout.alignment: Qt.AlignTop
                                    font.family: "Nunito"
                                    font.pixelSize: 12
                                    color: "#91B4C6"
                                    text: "●"
                                }
                                Text {
                                    objectName: "lancadoObservacao"
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.family: "Nunito"
                                    font.pixelSize: 12
                                    font.italic: true
                                    color: "#57636C"
                                    text: nota.modelData
                                }
                            }
                        }
                        Repeater {
                            model: row.complementos
                            delegate: Text {
                                required property string modelData
                                objectName: "lancadoComplemento"
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.family: "Nunito"
                                font.pixelSize: 12
                                color: "#57636C"
                                text: "● " + modelData
                            }
                        }
                    }

                    Text {
                        objectName: "lancadoUnitario"
                        Layout.preferredWidth: content.share * (3)
                        Layout.maximumWidth: content.share * (3)
                        horizontalAlignment: root.wide ? Text.AlignRight : Text.AlignHCenter
                        font.family: "Nunito"
                        font.pixelSize: 13
                        color: "#858E94"
                        text: root.wide ? row.unitarioWide : row.unitarioNarrow
                    }
                    Text {
                        objectName: "lancadoFinal"
                        Layout.preferredWidth: content.share * (3)
                        Layout.maximumWidth: content.share * (3)
                        horizontalAlignment: root.wide ? Text.AlignRight : Text.AlignHCenter
                        font.family: "Nunito"
                        font.pixelSize: 14
                        font.weight: root.wide ? Font.DemiBold : Font.Normal
                        color: "#858E94"
                        text: root.wide ? row.finalWide : row.finalNarrow
                    }
                    Item {
                        Layout.preferredWidth: content.share * (1)
                        Layout.maximumWidth: content.share * (1)
                        implicitHeight: 16
                        Text {
                            objectName: "lancadoExpedido"
                            anchors.centerIn: parent
                            visible: row.lancadoPreviamente
                            font.family: MdiFont.family
                            font.pixelSize: 16
                            // A mark, not a control: the grey of the row's figures and a kitchen's hat, where an
                            // edit glyph in the buttons' navy promised an action it never had.
                            color: "#858E94"
                            text: MdiFont.glyph("chef-hat")
                            HoverHandler {
                                id: hover
                            }
                            ToolTip.visible: hover.hovered
                            ToolTip.text: "Produto já expedido"
                        }
                    }
                }
            }
        }
    }
}
