import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The maintenance screen: backup, restore and clean-up of the terminal's data, none of which acts yet.
Page {
    id: root

    required property ManutencaoModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 5

    objectName: "manutencaoPage"
    background: Rectangle {
        color: Theme.primaryBackground
    }

    header: ToolBar {
        Material.background: "white"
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
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Manutenção"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    ListView {
        objectName: "conteudo"
        anchors.fill: parent
        // Each side: the screen's margin plus the list's own.
        anchors.leftMargin: root.sideMargin + 12
        anchors.rightMargin: root.sideMargin + 12
        topMargin: 16
        bottomMargin: 16
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        model: root.pageModel.entradas

        delegate: ReservedEntryCard {
            id: entry
            required property var modelData

            width: ListView.view.width
            title: entry.modelData.titulo
            subtitle: entry.modelData.descricao
            leadsSomewhere: false
        }
    }
}
