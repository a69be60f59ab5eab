import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The order prints a printer refused, over every page: one row per failure naming the printer, with
// "Reimprimir" and "Dispensar", and the offer to print what failed on a printer that answers again.
Rectangle {
    id: root

    objectName: "falhasImpressaoBanner"
    visible: FalhasImpressao.bannerAberto
    width: Math.min(680, (root.parent ? root.parent.width : 680) - 32)
    // Never past the window's bottom edge: a long list scrolls inside the banner.
    height: Math.min(conteudo.implicitHeight + 24, (root.parent ? root.parent.height - root.y : 600) - 8)
    radius: 12
    color: "#FFF4F5"
    border.color: "#FF616D"
    border.width: 2

    component Linha: RowLayout {
        id: linha

        required property string titulo
        required property string detalhe
        property string tituloObjectName
        default property alias botoes: acoes.data

        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: linha.tituloObjectName
                Layout.fillWidth: true
                text: linha.titulo
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 16
                font.bold: true
                color: "#B3261E"
            }
            Text {
                Layout.fillWidth: true
                visible: linha.detalhe.length > 0
                text: linha.detalhe
                wrapMode: Text.WordWrap
                font.family: "Nunito"
                font.pixelSize: 14
                color: "#1F2024"
            }
        }
        RowLayout {
            id: acoes
            spacing: 8
        }
    }

    ColumnLayout {
        id: conteudo

        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: FalhasImpressao.contadorTexto.length > 0 ? FalhasImpressao.contadorTexto : "Impressão"
                font.family: "Nunito"
                font.pixelSize: 14
                color: "#494A50"
            }
            AppIconButton {
                objectName: "falhasImpressaoFechar"
                iconName: "close"
                borderRadius: 16
                action: function () { FalhasImpressao.fecharBanner() }
            }
        }

        Linha {
            objectName: "falhasImpressaoOferta"
            visible: FalhasImpressao.ofertaTexto.length > 0
            titulo: FalhasImpressao.ofertaTexto
            detalhe: ""

            DialogButton {
                objectName: "falhasImpressaoOfertaRecusar"
                filled: false
                text: "Agora não"
                action: function () { FalhasImpressao.recusarOferta() }
            }
            DialogButton {
                objectName: "falhasImpressaoOfertaImprimir"
                text: "Imprimir"
                enabled: !FalhasImpressao.busy
                action: function () { FalhasImpressao.imprimirOferta() }
            }
        }

        Flickable {
            id: lista

            objectName: "falhasImpressaoLista"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: linhas.implicitHeight
            contentWidth: width
            contentHeight: linhas.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: lista.contentHeight > lista.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: linhas

                width: lista.width - 16
                spacing: 10

                Repeater {
                    model: FalhasImpressao.falhas

                    delegate: Linha {
                        id: falha

                        required property var modelData
                        required property int index

                        objectName: "falhaImpressao_" + falha.index
                        tituloObjectName: "falhaImpressaoTitulo_" + falha.index
                        titulo: falha.modelData.titulo
                        detalhe: falha.modelData.detalhe

                        DialogButton {
                            objectName: "falhaImpressaoDispensar_" + falha.index
                            filled: false
                            text: "Dispensar"
                            enabled: !FalhasImpressao.busy
                            action: function () { FalhasImpressao.dispensar(falha.modelData.id) }
                        }
                        DialogButton {
                            objectName: "falhaImpressaoReimprimir_" + falha.index
                            text: "Reimprimir"
                            enabled: !FalhasImpressao.busy
                            action: function () { FalhasImpressao.reimprimir(falha.modelData.id) }
                        }
                    }
                }
            }
        }
    }
}
