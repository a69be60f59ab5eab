pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The registration menu: one tile per registry with how many records the terminal holds. Each list checks
// its own permission; the menu only hands the users on.
Page {
    id: root

    required property CadastrosModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastrosPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: Theme.primaryBackground
        Material.elevation: 0
        height: 56

        AppIconButton {
            objectName: "voltarButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.pageModel.voltar() }
        }
        StyledText {
            objectName: "cadastrosTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Cadastros"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Counted once the first frame is up, so the menu shows at once.
    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    Flickable {
        id: card
        objectName: "cadastrosCard"
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        contentHeight: coluna.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: coluna
            width: card.width
            y: 16
            spacing: 12

            AppIconButton {
                objectName: "cadastrosIconButton"
                Layout.alignment: Qt.AlignHCenter
                iconName: "monitor-arrow-down"
                iconColor: "white"
                fillColor: Theme.primary
                borderRadius: 20
                action: function () { root.pageModel.iconePressionado() }
            }

            Repeater {
                model: root.pageModel.tiles

                Rectangle {
                    id: tile
                    required property int index
                    required property var modelData

                    objectName: "cadastroTile" + tile.index
                    Layout.fillWidth: true
                    Layout.preferredHeight: 53
                    radius: 12
                    color: "white"
                    border.width: 1
                    border.color: "#14000000"

                    StyledText {
                        objectName: "tileTitulo"
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: Theme.titleSmall
                        color: Theme.secondary
                        text: tile.modelData.titulo
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Text {
                            objectName: "tileContagem"
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: Theme.titleSmall.font.family
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.tertiary
                            text: tile.modelData.contagem
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: MdiFont.family
                            font.pixelSize: 22
                            color: Theme.tertiary
                            text: MdiFont.glyph("chevron-right")
                        }
                    }
                    TapHandler {
                        onTapped: root.pageModel.abrir(tile.index)
                    }
                    KeyStop {
                        onActivated: root.pageModel.abrir(tile.index)
                    }
                }
            }
        }
    }
}
