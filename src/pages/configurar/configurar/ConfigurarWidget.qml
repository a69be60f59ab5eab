import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The configuration menu: the printers and the preferences. Every way out replaces this page.
Page {
    id: root

    required property ConfigurarModel pageModel

    objectName: "configurarPage"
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
            objectName: "configurarTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Configurar"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    component Tile: Rectangle {
        id: tile

        property string iconName
        property string label
        signal tapped

        radius: 16
        color: "white"
        border.color: "#14000000"
        border.width: 1

        Column {
            anchors.centerIn: parent
            spacing: 8
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                font.family: MdiFont.family
                font.pixelSize: 40
                color: Theme.primary
                text: MdiFont.glyph(tile.iconName)
            }
            StyledText {
                anchors.horizontalCenter: parent.horizontalCenter
                textStyle: Theme.titleMedium
                color: Theme.primaryText
                text: tile.label
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.tapped()
        }
        KeyStop {
            group: tile.parent
            cornerRadius: tile.radius
            onActivated: tile.tapped()
        }
    }

    ColumnLayout {
        id: coluna
        anchors.top: parent.top
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(500, root.width - 32)
        spacing: 24

        // Decorative: pressing it does nothing.
        Rectangle {
            objectName: "configurarBadge"
            Layout.alignment: Qt.AlignHCenter
            width: 45
            height: 45
            radius: 22.5
            color: Theme.primary
            Text {
                anchors.centerIn: parent
                font.family: MdiFont.family
                font.pixelSize: 24
                color: "white"
                text: MdiFont.glyph("cog")
            }
        }

        GridLayout {
            id: grade
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 25
            rowSpacing: 25

            Tile {
                objectName: "impressorasTile"
                // Sized from the column, whose width is set outright: a size read back from the grid
                // itself was still 0 when the grid laid the row out, and the tiles kept no height.
                Layout.fillWidth: true
                Layout.preferredWidth: (coluna.width - 25) / 2
                Layout.preferredHeight: (coluna.width - 25) / 2 / 1.2
                iconName: "printer"
                label: "Impressoras"
                onTapped: root.pageModel.abrirImpressoras()
            }
            Tile {
                objectName: "preferenciasTile"
                // Sized from the column, whose width is set outright: a size read back from the grid
                // itself was still 0 when the grid laid the row out, and the tiles kept no height.
                Layout.fillWidth: true
                Layout.preferredWidth: (coluna.width - 25) / 2
                Layout.preferredHeight: (coluna.width - 25) / 2 / 1.2
                iconName: "cog"
                label: "Preferências"
                onTapped: root.pageModel.abrirPreferencias()
            }
        }
    }
}
