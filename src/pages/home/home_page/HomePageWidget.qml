pragma ComponentBehavior: Bound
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
        source: "image://imagens/bg_app-1.png"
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
        FalhasImpressaoContador {
            anchors.centerIn: parent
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

    component VendaTile: HomeSalesButtonWidget {
        id: vendaTile

        required property int index
        required property var modelData

        Layout.fillWidth: true
        objectName: "tile_" + vendaTile.index
        label: vendaTile.modelData.label
        icon: vendaTile.modelData.icon
        tileModel: root.pageModel.tileModel(vendaTile.index) as HomeSalesButtonModel
        onClicked: root.pageModel.navigateToModule(vendaTile.index)
    }

    component GeralTile: HomeGeneralButtonWidget {
        id: geralTile

        required property int index
        required property var modelData
        readonly property int tileIndex: 3 + geralTile.index

        Layout.fillWidth: true
        objectName: "tile_" + geralTile.tileIndex
        label: geralTile.modelData.label
        icon: geralTile.modelData.icon
        tileModel: root.pageModel.tileModel(geralTile.tileIndex) as HomeGeneralButtonModel
        onClicked: root.pageModel.navigateToModule(geralTile.tileIndex)
    }

    LoadingWrapper {
        anchors.fill: parent
        isLoading: !root.pageModel.sessionReady || root.pageModel.loading
        message: root.pageModel.sessionReady ? "Carregando..."
                 : root.pageModel.waitingMessage !== "" ? root.pageModel.waitingMessage : "Carregando interface..."

        Flickable {
            id: scroller
            objectName: "homeScroller"
            anchors.fill: parent
            visible: root.pageModel.sessionReady
            contentHeight: conteudo.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: conteudo
                x: 16
                width: scroller.width - 32
                spacing: 14

                // Changes the back office refuses, first on the page; the tiles move down, never under it.
                EnvioPendenteAviso {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }
                Image {
                    objectName: "homeBanner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 200
                    Layout.preferredHeight: 245.4
                    source: "image://imagens/Vector_layer-6.png"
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
                        // The tiles reach QML as an array; qmllint 6.4 knows no array methods on a QVariantList.
                        model: root.pageModel.tiles.slice(0, 3) // qmllint disable type
                        delegate: VendaTile {}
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
                        // The tiles reach QML as an array; qmllint 6.4 knows no array methods on a QVariantList.
                        model: root.pageModel.tiles.slice(3) // qmllint disable type
                        delegate: GeralTile {}
                    }
                }
            }
        }
    }
}
