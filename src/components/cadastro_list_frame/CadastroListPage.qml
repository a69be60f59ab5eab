import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The frame of a registration list: the back arrow and title, the count and "Novo", the search field
// and the rows (pulled down to reload) or the empty-list text, all behind the permission gate.
Page {
    id: root

    required property CadastroListFrame frame
    required property TextFieldController searchController
    property string pageTitle
    property string countLabel
    property string countText
    property string countIcon: "layers-outline"
    property string emptyText
    property bool empty: true
    property var rows: null
    property Component rowDelegate: null
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    signal novoRequested()
    signal searchEdited(string text)
    signal clearRequested()
    signal refreshRequested()
    signal backRequested()

    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: "white"
        Material.elevation: 0
        height: 56

        AppIconButton {
            objectName: "voltarButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { root.backRequested() }
        }
        StyledText {
            objectName: "cadastroTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageTitle
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // The gate sizes itself by its parent; a box of no implicit size keeps the page's size out of that loop.
    Item {
        anchors.fill: parent

        ProtectedWidget {
            anchors.fill: parent
            gate: root.frame.gate
            content: Component {
                ColumnLayout {
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: root.sideMargin
                        Layout.rightMargin: root.sideMargin
                        Layout.topMargin: 16

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            StyledText {
                                Layout.fillWidth: true
                                textStyle: Theme.labelMedium
                                fallbackColor: Theme.secondaryText
                                text: root.countLabel
                                elide: Text.ElideRight
                            }
                            Row {
                                spacing: 6
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: MdiFont.family
                                    font.pixelSize: 22
                                    color: Theme.secondaryText
                                    text: MdiFont.glyph(root.countIcon)
                                }
                                StyledText {
                                    objectName: "cadastroQuantidade"
                                    anchors.verticalCenter: parent.verticalCenter
                                    textStyle: Theme.headlineSmall
                                    text: root.countText
                                }
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 48

                            AppButton {
                                id: novo
                                objectName: "novoButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(parent.width, 160)
                                height: 44
                                enabled: !root.frame.abrindo
                                Material.background: Theme.primary
                                Material.foreground: "white"
                                onClicked: root.novoRequested()
                                contentItem: Item {
                                    BusyIndicator {
                                        anchors.centerIn: parent
                                        width: 28
                                        height: 28
                                        running: root.frame.abrindo
                                        visible: running
                                        Material.accent: "white"
                                    }
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 6
                                        visible: !root.frame.abrindo
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            font: Theme.titleSmall.font
                                            color: "white"
                                            text: "Novo"
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            font.family: MdiFont.family
                                            font.pixelSize: 20
                                            color: "white"
                                            text: MdiFont.glyph("plus")
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        color: "white"
                        radius: 16

                        ColumnLayout {
                            anchors.fill: parent
                            anchors.leftMargin: root.sideMargin
                            anchors.rightMargin: root.sideMargin
                            anchors.topMargin: 16
                            spacing: 8

                            TextField {
                                placeholderTextColor: Theme.subText
                                id: search
                                objectName: "pesquisarField"
                                Layout.fillWidth: true
                                placeholderText: "Pesquisar"
                                leftPadding: 40
                                rightPadding: 40
                                font: Theme.bodyMedium.font
                                Component.onCompleted: search.text = root.searchController.text
                                onTextEdited: root.searchEdited(search.text)
                                background: Rectangle {
                                    implicitHeight: 48
                                    radius: 24
                                    color: "white"
                                    border.width: search.activeFocus ? 2 : 1
                                    border.color: search.activeFocus ? Theme.primary : Theme.customColor2
                                }
                                Text {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    font.family: MdiFont.family
                                    font.pixelSize: 20
                                    color: Theme.secondaryText
                                    text: MdiFont.glyph("magnify")
                                }
                                Text {
                                    objectName: "limparPesquisa"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: search.text !== ""
                                    font.family: MdiFont.family
                                    font.pixelSize: 20
                                    color: Theme.secondaryText
                                    text: MdiFont.glyph("close")
                                    TapHandler {
                                        onTapped: root.clearRequested()
                                    }
                                    KeyStop {
                                        onActivated: root.clearRequested()
                                    }
                                }
                                Connections {
                                    target: root.searchController
                                    function onTextChanged() {
                                        if (search.text !== root.searchController.text)
                                            search.text = root.searchController.text
                                    }
                                }
                            }

                            // Rows that could not be read are left out; the operator is told how many.
                            StyledText {
                                objectName: "omitidosTexto"
                                Layout.fillWidth: true
                                visible: text !== ""
                                textStyle: Theme.bodyMedium
                                fallbackColor: Theme.secondaryText
                                wrapMode: Text.WordWrap
                                text: root.frame.omitidosTexto
                            }
                            ListView {
                                id: list
                                objectName: "cadastroLista"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                visible: !root.empty
                                clip: true
                                spacing: 8
                                model: root.rows
                                delegate: root.rowDelegate
                                // Pulled down past its top and let go: reload.
                                onDragEnded: {
                                    if (list.contentY < list.originY - 64)
                                        root.refreshRequested()
                                }
                            }
                            ListaVaziaWidget {
                                objectName: "cadastroVazia"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                visible: root.empty
                                text: root.emptyText
                            }
                        }
                    }
                }
            }
        }
    }
}
