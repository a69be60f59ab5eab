pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// This terminal's printers, each switched on or off here with one touch; a row opens its form.
Page {
    id: root

    required property ImpressorasModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "impressorasPage"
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
            action: function () { root.pageModel.voltar() }
        }
        StyledText {
            objectName: "impressorasTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Impressoras"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.sideMargin
            Layout.rightMargin: root.sideMargin
            Layout.topMargin: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelMedium
                    fallbackColor: Theme.secondaryText
                    text: "Impressoras Cadastradas"
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: MdiFont.family
                        font.pixelSize: 22
                        color: Theme.secondaryText
                        text: MdiFont.glyph("printer")
                    }
                    StyledText {
                        objectName: "impressorasQuantidade"
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: Theme.headlineSmall
                        text: String(root.pageModel.quantidade)
                    }
                }
            }
        }

        // Printers that could not be read are left out; the operator is told how many.
        StyledText {
            objectName: "omitidosTexto"
            Layout.fillWidth: true
            Layout.leftMargin: root.sideMargin
            Layout.rightMargin: root.sideMargin
            visible: text !== ""
            textStyle: Theme.bodyMedium
            fallbackColor: Theme.secondaryText
            wrapMode: Text.WordWrap
            text: root.pageModel.omitidosTexto
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "white"
            radius: 16

            ListView {
                id: list
                objectName: "impressorasLista"
                anchors.fill: parent
                anchors.leftMargin: root.sideMargin
                anchors.rightMargin: root.sideMargin
                anchors.topMargin: 16
                clip: true
                spacing: 8
                model: root.pageModel.impressoras
                // Pulled down past its top and let go: read the printers again.
                onDragEnded: {
                    if (list.contentY < list.originY - 64)
                        root.pageModel.atualizar()
                }
                delegate: PrinterItemWidget {
                    id: row
                    required property int index
                    objectName: "impressoraRow" + row.index
                    width: ListView.view.width
                    onOpened: root.pageModel.abrir(row.index)
                }
            }
            ListaVaziaWidget {
                objectName: "impressorasVazia"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.pageModel.quantidade === 0
                text: "Nenhuma Impressora foi cadastrada ainda."
            }
        }
    }
}
