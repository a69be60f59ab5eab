import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// The about page: what the terminal is and what it runs on.
Page {
    id: root

    required property SobreModel pageModel

    objectName: "sobrePage"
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
            text: "Sobre"
        }
    }

    Column {
        objectName: "conteudo"
        anchors.centerIn: parent
        spacing: 8

        StyledText {
            objectName: "nomeText"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: Theme.headlineSmall
            text: "PDV"
        }
        StyledText {
            objectName: "versaoQtText"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: Theme.bodyMedium
            text: root.pageModel.versaoQt
        }
    }
}
