import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The start screen: a loading screen until the session is usable, then the module tiles.
Page {
    id: root

    required property HomePageModel pageModel

    objectName: "homePage"
    background: Image {
        source: "qrc:/assets/images/bg_app-1.png"
        fillMode: Image.Stretch
    }

    Component.onCompleted: root.pageModel.start()

    header: ToolBar {
        objectName: "homeAppBar"
        visible: root.pageModel.sessionReady
        height: root.pageModel.sessionReady ? 56 : 0
        Material.background: "transparent"
        Material.elevation: 0

        AppIconButton {
            objectName: "menuButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "menu-down"
            borderRadius: 20
            action: function () { drawer.open() }
        }
        AppIconButton {
            objectName: "exitButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close-circle"
            borderRadius: 20
            action: function () { root.pageModel.sair() }
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Connections {
        target: root.pageModel
        function onCloseDrawerRequested() {
            if (drawer.opened) drawer.close()
        }
    }

    HomePageDrawer {
        id: drawer
        pageModel: root.pageModel
        height: root.height
        enabled: root.pageModel.sessionReady
    }

    component Tile: Rectangle {
        id: tile

        required property int index
        required property var modelData
        property int offset: 0
        readonly property int tileIndex: tile.offset + tile.index

        Layout.fillWidth: true
        Layout.preferredHeight: 110
        objectName: "tile_" + tile.tileIndex
        radius: 16
        color: tile.modelData.secao === "Venda" ? Theme.primary : "white"
        border.color: "#14000000"

        Column {
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                font.family: MdiFont.family
                font.pixelSize: 36
                color: tile.modelData.secao === "Venda" ? "white" : Theme.primary
                text: MdiFont.glyph(tile.modelData.icon)
            }
            StyledText {
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                textStyle: Theme.titleMedium
                color: tile.modelData.secao === "Venda" ? "white" : Theme.primaryText
                text: tile.modelData.label
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.pageModel.navigateToModule(tile.tileIndex)
        }
    }

    LoadingWrapper {
        anchors.fill: parent
        isLoading: !root.pageModel.sessionReady || root.pageModel.loading
        message: root.pageModel.sessionReady ? "Carregando..." : "Carregando interface..."

        Flickable {
            id: scroller
            anchors.fill: parent
            visible: root.pageModel.sessionReady
            contentHeight: conteudo.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: conteudo
                x: 16
                width: scroller.width - 32
                spacing: 14

                Image {
                    objectName: "homeBanner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 200
                    Layout.preferredHeight: 245.4
                    source: "qrc:/assets/images/Vector_layer-6.png"
                    fillMode: Image.PreserveAspectFit
                }
                StyledText {
                    textStyle: Theme.titleLarge
                    text: "Venda"
                }
                GridLayout {
                    objectName: "vendaTiles"
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 14
                    rowSpacing: 14
                    Repeater {
                        model: root.pageModel.tiles.slice(0, 3)
                        delegate: Tile {}
                    }
                }
                StyledText {
                    textStyle: Theme.titleLarge
                    text: "Geral"
                }
                GridLayout {
                    objectName: "geralTiles"
                    Layout.fillWidth: true
                    columns: 2
                    columnSpacing: 14
                    rowSpacing: 14
                    Repeater {
                        model: root.pageModel.tiles.slice(3)
                        delegate: Tile {
                            offset: 3
                        }
                    }
                }
            }
        }
    }
}
