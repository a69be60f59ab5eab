import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// Who this terminal is, the app's version and table sharing; and the way out of the terminal.
Drawer {
    id: root

    required property HomePageModel pageModel

    objectName: "homeDrawer"
    width: 200
    edge: Qt.LeftEdge
    onAboutToShow: root.pageModel.refreshDrawer()

    background: Rectangle {
        color: "#F4F7FA"
        border.color: "#0D3B66"
        border.width: 2
    }

    BusyIndicator {
        objectName: "drawerLoading"
        anchors.centerIn: parent
        visible: !root.pageModel.contextLoaded
        running: visible
    }

    component InfoRow: RowLayout {
        property string label
        property string value
        Layout.fillWidth: true
        spacing: 4
        StyledText {
            Layout.preferredWidth: 90
            textStyle: Theme.bodySmall
            wrapMode: Text.WordWrap
            text: parent.label
        }
        StyledText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            textStyle: Theme.bodySmall
            elide: Text.ElideRight
            text: parent.value
        }
    }

    ColumnLayout {
        objectName: "drawerContent"
        anchors.fill: parent
        anchors.margins: 8
        visible: root.pageModel.contextLoaded
        spacing: 8

        AppIconButton {
            objectName: "drawerClose"
            Layout.alignment: Qt.AlignRight
            iconName: "arrow-left"
            borderRadius: 20
            action: function () { if (root.opened) root.close() }
        }
        StyledText {
            Layout.alignment: Qt.AlignHCenter
            textStyle: Theme.titleMedium
            color: Theme.primaryText
            font.bold: true
            text: "Geral"
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    StyledText {
                        Layout.preferredWidth: 90
                        textStyle: Theme.bodySmall
                        wrapMode: Text.WordWrap
                        text: "Compartilhar mesas"
                    }
                    Item { Layout.fillWidth: true }
                    SwitchMesaCompartilhadaWidget {
                        objectName: "drawerSwitchMesa"
                        Layout.preferredWidth: 62
                        Layout.preferredHeight: 32
                        switchModel: root.pageModel.switchMesaCompartilhadaModel as SwitchMesaCompartilhadaModel
                    }
                }
                InfoRow {
                    objectName: "drawerEmpresa"
                    label: "Empresa"
                    value: root.pageModel.nomeEmpresa
                }
                InfoRow {
                    objectName: "drawerCodigo"
                    label: "Código do terminal"
                    value: root.pageModel.codigoTerminal
                }
                InfoRow {
                    objectName: "drawerTerminalId"
                    label: "id do terminal"
                    value: root.pageModel.terminalIdCurto
                }
                InfoRow {
                    objectName: "drawerVersao"
                    label: "Versão do app"
                    value: root.pageModel.versaoApp
                }
            }
        }
        Item {
            objectName: "drawerLogout"
            Layout.fillWidth: true
            implicitHeight: logoutRow.implicitHeight
            RowLayout {
                id: logoutRow
                anchors.fill: parent
                spacing: 6
                Text {
                    font.family: MdiFont.family
                    font.pixelSize: 22
                    color: Theme.error
                    text: MdiFont.glyph("trash-can-outline")
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.bodyMedium
                    color: Theme.error
                    text: "Sair do terminal"
                }
            }
            TapHandler {
                onTapped: root.pageModel.pedirLogout()
            }
            KeyStop {
                onActivated: root.pageModel.pedirLogout()
            }
        }
    }
}
