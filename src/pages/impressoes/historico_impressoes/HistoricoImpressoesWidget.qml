pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The order tickets this terminal sent, newest first, one card per event and printer.
Page {
    id: root

    required property HistoricoImpressoesModel pageModel

    objectName: "historicoImpressoesPage"
    background: Rectangle {
        color: "#F1F4F8"
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(() => root.pageModel.start()) // qmllint disable type

    header: Rectangle {
        implicitHeight: 56
        color: "white"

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
            textStyle: Theme.titleMedium
            color: Theme.primaryText
            text: "Histórico de Impressões"
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        StyledText {
            objectName: "contagemEventos"
            visible: !root.pageModel.isLoading
            textStyle: Theme.labelLarge
            fallbackColor: Theme.secondaryText
            text: root.pageModel.contagemTexto
        }

        // Prints and reprints that could not be read are left out; the operator is told how many.
        StyledText {
            objectName: "omitidosTexto"
            Layout.fillWidth: true
            visible: !root.pageModel.isLoading && text !== ""
            textStyle: Theme.bodyMedium
            fallbackColor: Theme.secondaryText
            wrapMode: Text.WordWrap
            text: root.pageModel.omitidosTexto
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadingIndicator {
                objectName: "historicoCarregando"
                visible: root.pageModel.isLoading
                anchors.centerIn: parent
                width: 40
                height: 40
                color: Theme.primary
            }

            ColumnLayout {
                objectName: "historicoErro"
                visible: !root.pageModel.isLoading && root.pageModel.errorText !== ""
                anchors.centerIn: parent
                width: Math.min(parent.width, 420)
                spacing: 8

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    font.family: MdiFont.family
                    font.pixelSize: 48
                    color: Theme.error
                    text: MdiFont.glyph("alert-circle")
                }
                StyledText {
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: Theme.titleMedium
                    color: Theme.primaryText
                    text: "Erro ao carregar histórico"
                }
                StyledText {
                    objectName: "historicoErroTexto"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textStyle: Theme.bodyMedium
                    fallbackColor: Theme.secondaryText
                    text: root.pageModel.errorText
                }
                FFButtonWidget {
                    objectName: "tentarNovamenteButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Tentar Novamente"
                    showLoadingIndicator: false
                    action: function () { root.pageModel.tentarNovamente() }
                }
            }

            ColumnLayout {
                objectName: "historicoVazio"
                visible: !root.pageModel.isLoading && root.pageModel.errorText === "" && root.pageModel.groupCount === 0
                anchors.centerIn: parent
                width: Math.min(parent.width, 420)
                spacing: 4

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    font.family: MdiFont.family
                    font.pixelSize: 48
                    color: Theme.secondaryText
                    text: MdiFont.glyph("printer-off")
                }
                StyledText {
                    Layout.alignment: Qt.AlignHCenter
                    textStyle: Theme.titleMedium
                    color: Theme.primaryText
                    text: "Nenhuma impressão encontrada"
                }
                ListaVaziaWidget {
                    Layout.fillWidth: true
                    text: "Nenhuma impressão encontrada no histórico recente"
                }
            }

            ListView {
                id: lista
                objectName: "impressoesList"
                visible: !root.pageModel.isLoading && root.pageModel.errorText === "" && root.pageModel.groupCount > 0
                anchors.fill: parent
                clip: true
                spacing: 12
                model: root.pageModel.cards
                delegate: ImpressaoCard {
                    id: card
                    width: ListView.view.width
                    onAbrir: root.pageModel.abrirDetalhe(card.index)
                    onImprimir: root.pageModel.reimprimir(card.index)
                }
            }
        }
    }
}
