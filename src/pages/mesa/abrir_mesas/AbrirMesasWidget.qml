import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The open tables as a grid, kept current by the table list and the table events; a tap opens a table,
// the centre button adds one, "Ações" leads to the histories.
Page {
    id: root

    required property AbrirMesasModel pageModel

    objectName: "abrirMesasPage"
    background: Rectangle {
        color: "#F1F4F8"
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    Connections {
        target: root.pageModel
        function onPainelNovaMesaChanged() {
            sheet.open()
        }
    }
    Connections {
        target: root.pageModel.painelNovaMesa
        ignoreUnknownSignals: true
        function onFecharSolicitado() {
            sheet.close()
        }
    }

    LoadingWrapper {
        anchors.fill: parent
        isLoading: root.pageModel.loading
        message: "Carregando Mesas..."

        // A tap outside any control takes the keyboard away.
        TapHandler {
            onTapped: root.forceActiveFocus()
        }

        TovraAppBarBase {
            id: appBar
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            z: 2
            title: "Mesas"
            backAction: function () { root.pageModel.voltar() }

            Item {
                id: badge
                objectName: "statusMesas"
                readonly property string texto: !root.pageModel.compartilhando
                                                ? "As mesas estão salvas somente no dispositivo"
                                                : root.pageModel.conexaoRecusada
                                                  ? "O servidor de mesas recusou a conexão: as mesas de outros terminais podem estar desatualizadas"
                                                  : root.pageModel.mesasSincronizadas ? "Mesas sincronizadas"
                                                                                      : "Sincronizando mesas..."
                readonly property bool emAndamento: root.pageModel.compartilhando && !root.pageModel.conexaoRecusada
                                                    && !root.pageModel.mesasSincronizadas
                width: 34
                height: 34

                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    // Deep enough for the white glyph; the amber of a sync under way takes a dark one.
                    color: !root.pageModel.compartilhando ? "#00875A"
                           : root.pageModel.conexaoRecusada ? "#B3261E"
                           : root.pageModel.mesasSincronizadas ? "#13828C" : "#F59E0B"
                }
                Text {
                    id: badgeIcon
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 20
                    color: badge.emAndamento ? "#14181B" : "white"
                    text: MdiFont.glyph(!root.pageModel.compartilhando ? "cellphone"
                                        : root.pageModel.conexaoRecusada ? "alert-circle"
                                        : root.pageModel.mesasSincronizadas ? "cloud-check" : "sync")

                    RotationAnimator on rotation {
                        from: 360
                        to: 0
                        duration: 1200
                        loops: Animation.Infinite
                        running: badge.emAndamento
                        onRunningChanged: if (!running) badgeIcon.rotation = 0
                    }
                }
                TapHandler {
                    onTapped: badgeTip.open()
                }
                KeyStop {
                    cornerRadius: 17
                    onActivated: badgeTip.open()
                }
                TovraTooltip {
                    id: badgeTip
                    text: badge.texto
                }
            }
            TovraAppBarUserAvatar {
                objectName: "operadorAvatar"
                visible: root.pageModel.nomeOperador !== ""
                userName: root.pageModel.nomeOperador
            }
        }

        GridView {
            id: grid
            objectName: "mesasGrid"
            readonly property int colunas: root.pageModel.colunas(root.width)
            anchors.top: appBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            anchors.bottomMargin: 0
            bottomMargin: 75
            visible: grid.count > 0
            clip: true
            cellWidth: grid.width / grid.colunas
            // Tiles 0.6 as wide as high, 10 apart across and 5 along.
            cellHeight: (grid.cellWidth - 10) / 0.6 + 5
            model: root.pageModel.mesas
            delegate: Item {
                id: cell
                required property int index
                required property string numeroMesa
                required property string legenda
                required property string idade
                required property color cor
                required property bool bloqueada
                width: grid.cellWidth
                height: grid.cellHeight

                MesaTileWidget {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.rightMargin: 5
                    anchors.topMargin: 2.5
                    anchors.bottomMargin: 2.5
                    index: cell.index
                    numeroMesa: cell.numeroMesa
                    legenda: cell.legenda
                    idade: cell.idade
                    cor: cell.cor
                    bloqueada: cell.bloqueada
                    onTapped: function (row) { root.pageModel.abrirMesa(row) }
                    onLongPressed: function (row) { root.pageModel.informacoes(row) }
                }
            }
            // Pulled down past its top: a forced reload.
            onDragEnded: {
                if (grid.verticalOvershoot < -60)
                    root.pageModel.recarregar()
            }
        }

        RowLayout {
            objectName: "mesasVazias"
            visible: root.pageModel.listaVazia
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -40
            width: Math.min(parent.width - 32, 420)
            spacing: 12

            Image {
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                fillMode: Image.PreserveAspectFit
                source: "image://imagens/avatar-pequeno.png"
            }
            StyledText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textStyle: Theme.bodyMedium
                text: "Clique no botão abaixo para abrir uma mesa."
            }
        }

        // Offline: covers the screen down to the bottom bar, which stays usable.
        Rectangle {
            id: semConexao
            objectName: "semConexao"
            visible: root.pageModel.semConexao
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 67
            z: 3
            // Dark enough for the white caption to read over any list or empty-list text beneath.
            color: "#A6000000"

            MouseArea {
                anchors.fill: parent
                preventStealing: true
            }
            Column {
                anchors.centerIn: parent
                spacing: 8

                Rectangle {
                    objectName: "tentarNovamenteMesas"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: 32
                    color: "white"

                    Text {
                        id: retryIcon
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 32
                        color: "#530CA3"
                        text: MdiFont.glyph("refresh")

                        RotationAnimator on rotation {
                            from: 0
                            to: 360
                            duration: 650
                            loops: Animation.Infinite
                            running: root.pageModel.retrying
                            onRunningChanged: if (!running) retryIcon.rotation = 0
                        }
                    }
                    TapHandler {
                        onTapped: root.pageModel.tentarNovamente()
                    }
                    KeyStop {
                        objectName: "tentarNovamenteKeys"
                        cornerRadius: 32
                        onActivated: root.pageModel.tentarNovamente()
                    }
                }
                StyledText {
                    objectName: "semConexaoTexto"
                    anchors.horizontalCenter: parent.horizontalCenter
                    textStyle: TextStyleHelper.override(Theme.titleMedium, {color: "white"})
                    text: "Sem conexão"

                    TapHandler {
                        onTapped: root.pageModel.tentarNovamente()
                    }
                }
            }
        }

        TovraBottomBarBase {
            id: bottomBar
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            z: 4
            menuBuilder: Component {
                FloatingMesasMenuWidget {}
            }
            menuSelectedAction: function (intent) { root.pageModel.menuEscolhido(intent) }
            centerAction: TovraBottomBarCenterAction {
                icon: "plus"
                tapAction: function () { root.pageModel.abrirPainelNovaMesa() }
            }
        }
    }

    // The add-table panel, over a translucent white barrier: a card standing a little above the window's
    // bottom edge, and above the on-screen keyboard.
    Popup {
        id: sheet
        readonly property real margemInferior: 24
        objectName: "novaMesaSheet"
        parent: Overlay.overlay
        modal: true
        focus: true
        x: parent ? (parent.width - sheet.width) / 2 : 0
        y: parent ? Math.max(0, parent.height - sheet.height - sheet.margemInferior
                                // Qt 6.4's description of the Qt object types inputMethod as a plain QObject.
                                - Qt.inputMethod.keyboardRectangle.height) : 0 // qmllint disable type
        width: parent ? Math.min(parent.width, 480) : 0
        padding: 16
        closePolicy: Popup.CloseOnPressOutside
        Overlay.modal: Rectangle {
            color: "#79FFFFFF"
        }
        background: Rectangle {
            radius: 16
            color: "white"
        }
        // Bound, not left implicit: a popup whose content arrives after it opens keeps the height it opened
        // with, as tall as its padding, and the panel hung below the window.
        height: sheet.implicitHeight
        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            implicitWidth: carregador.item ? (carregador.item as Item).implicitWidth : 0
            implicitHeight: carregador.item ? (carregador.item as Item).implicitHeight : 0
            Loader {
                id: carregador
                width: parent.width
                active: sheet.visible && root.pageModel.painelNovaMesa !== null
                sourceComponent: FloatingAddTableWidget {
                    model: root.pageModel.painelNovaMesa
                }
            }
        }
    }
}
