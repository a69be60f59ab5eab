pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv

// The product-group form: name, Status, colour and icon, previewed as the operator edits.
Page {
    id: root

    required property CadastrarNovoGrupoModel pageModel
    readonly property real sideMargin: root.width >= 991 ? 300 : 16

    objectName: "cadastrarNovoGrupoPage"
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
            objectName: "formTitulo"
            anchors.centerIn: parent
            textStyle: Theme.titleLarge
            text: root.pageModel.titulo
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: root.sideMargin
            y: 16
            width: scroll.width - 2 * root.sideMargin
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 80
                radius: 16
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    Rectangle {
                        objectName: "cabecalhoDisco"
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: root.pageModel.corDisco
                        DinamicIcon {
                            objectName: "cabecalhoIcone"
                            anchors.centerIn: parent
                            iconName: root.pageModel.iconeMostrado
                            size: 24
                            color: root.pageModel.corIconeCabecalho
                        }
                    }
                    StyledText {
                        objectName: "formNomeCabecalho"
                        Layout.fillWidth: true
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: root.pageModel.nomeCabecalho
                        elide: Text.ElideRight
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: fields.implicitHeight + 32
                radius: 16
                color: "white"

                ColumnLayout {
                    id: fields
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    CadastroSwitchRow {
                        objectName: "statusSwitch"
                        Layout.fillWidth: true
                        title: "Status"
                        subtitle: "Ative ou desative o grupo"
                        accent: "#B4DD2B"
                        checked: root.pageModel.switchListTileValue
                        onToggled: (checked) => root.pageModel.switchListTileValue = checked
                    }
                    CadastroFormField {
                        objectName: "nomeField"
                        Layout.fillWidth: true
                        controller: root.pageModel.textController
                        label: "Nome do Grupo"
                        hint: "Digite o nome que aparecerá no PDV"
                        errorText: root.pageModel.nomeErro
                    }
                    Rectangle {
                        objectName: "previewQuadrado"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 90
                        implicitHeight: 90
                        radius: 16
                        color: root.pageModel.corQuadrado
                        DinamicIcon {
                            objectName: "previewIcone"
                            anchors.centerIn: parent
                            iconName: root.pageModel.iconeMostrado
                            size: 68
                            color: root.pageModel.corIconePreview
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: coresColumn.implicitHeight + 32
                radius: 16
                color: "white"

                Column {
                    id: coresColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    StyledText {
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        text: "Selecione uma cor"
                    }
                    ListView {
                        objectName: "coresLista"
                        width: parent.width
                        height: 42
                        orientation: ListView.Horizontal
                        spacing: 12
                        clip: true
                        model: root.pageModel.cores
                        delegate: Rectangle {
                            id: corButton
                            required property int index
                            required property string modelData
                            objectName: "corBotao" + corButton.index
                            width: 42
                            height: 42
                            radius: 21
                            color: root.pageModel.corDoBotao(corButton.modelData)
                            TapHandler {
                                onTapped: root.pageModel.corEscolhida = corButton.modelData
                            }
                            KeyStop {
                                onActivated: root.pageModel.corEscolhida = corButton.modelData
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: iconesColumn.implicitHeight + 32
                radius: 16
                color: "white"

                Column {
                    id: iconesColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    StyledText {
                        textStyle: Theme.titleSmall
                        color: Theme.primaryText
                        text: "Selecione um icone"
                    }
                    ListView {
                        objectName: "iconesLista"
                        width: parent.width
                        height: 62
                        orientation: ListView.Horizontal
                        spacing: 12
                        clip: true
                        model: root.pageModel.iconNames
                        delegate: Item {
                            id: iconButton
                            required property int index
                            required property string modelData
                            objectName: "iconeBotao" + iconButton.index
                            width: 62
                            height: 62
                            DinamicIcon {
                                anchors.centerIn: parent
                                iconName: iconButton.modelData
                                size: 62
                                color: "#6D6E74"
                            }
                            TapHandler {
                                onTapped: root.pageModel.iconeEscolhido = iconButton.modelData
                            }
                            KeyStop {
                                onActivated: root.pageModel.iconeEscolhido = iconButton.modelData
                            }
                        }
                    }
                }
            }

            AppButton {
                objectName: "salvarButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                Material.background: "#003366"
                Material.foreground: "white"
                onClicked: {
                    if (!root.pageModel.salvando)
                        root.pageModel.salvar()
                }
                contentItem: Item {
                    implicitHeight: 24
                    Text {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.titleSmall.font
                        color: "white"
                        text: "Salvar"
                        visible: !root.pageModel.salvando
                    }
                    BusyIndicator {
                        objectName: "salvarBusy"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: root.pageModel.salvando
                        visible: root.pageModel.salvando
                        Material.accent: "white"
                    }
                }
            }
        }
    }
}
