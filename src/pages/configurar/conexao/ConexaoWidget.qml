import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The terminal's network settings as shown while the page is open; nothing here is stored or sent.
Page {
    id: root

    required property ConexaoModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 250 : 16

    objectName: "conexaoPage"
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
            objectName: "conexaoTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: "Conexão"
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Component.onCompleted: root.pageModel.start()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        anchors.topMargin: 16
        spacing: 12

        Rectangle {
            objectName: "dispositivosTile"
            Layout.fillWidth: true
            implicitHeight: dispositivos.implicitHeight + 24
            color: "white"
            ColumnLayout {
                id: dispositivos
                x: 12
                y: 12
                width: parent.width - 24
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.titleMedium
                    color: Theme.primaryText
                    text: "Dispositivos na Rede"
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.bodySmall
                    fallbackColor: Theme.secondaryText
                    text: "Lista os dispositivos conectados na rede atual"
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.primary
        }
        StyledText {
            Layout.fillWidth: true
            textStyle: Theme.titleMedium
            color: Theme.primaryText
            text: "Compartilhamento"
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: compartilhamento.implicitHeight + 24
            color: "white"
            RowLayout {
                id: compartilhamento
                x: 12
                y: 12
                width: parent.width - 24
                ColumnLayout {
                    Layout.fillWidth: true
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: "Compartilha Rede Local"
                    }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        fallbackColor: Theme.secondaryText
                        text: "Habilita a busca de informações compartilhadas entre terminais"
                        wrapMode: Text.Wrap
                    }
                }
                AppSwitch {
                    id: compartilharSwitch
                    objectName: "compartilharSwitch"
                    checked: root.pageModel.compartilhar
                    onToggled: root.pageModel.compartilhar = compartilharSwitch.checked
                }
            }
        }

        TextField {
            placeholderTextColor: Theme.subText
            id: endereco
            objectName: "enderecoField"
            leftPadding: 12
            rightPadding: 12
            Layout.fillWidth: true
            visible: root.pageModel.compartilhar
            placeholderText: "IP de Compartilhamento"
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.pageModel.endereco
            // The model hands back the text with its first letter a capital, which the binding shows.
            onTextEdited: root.pageModel.endereco = endereco.text
            background: Rectangle {
                color: "white"
                radius: 8
            }
        }
    }
}
