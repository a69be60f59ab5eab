import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The bill of a sale as the customer reads it: the grouped items, the summary card and the footer with
// "Cancelar" and "Imprimir". It changes nothing in the sale; the opener closes it on closeRequested.
Item {
    id: root

    required property ContaVendaModel model

    signal closeRequested()

    objectName: "contaVenda"
    implicitWidth: 500
    // The header's band over what the body's layout asks for, its footer's margins included: a sum of the
    // parts by hand left those out and cut the items' list short.
    implicitHeight: Math.min(700, 55 + corpo.implicitHeight)

    Component.onCompleted: root.model.rebuilt()

    component LinhaDetalhe: RowLayout {
        id: detalhe
        required property var linha
        spacing: 6
        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            width: 4
            height: 4
            radius: 2
            color: "#9CA3AF"
        }
        StyledText {
            visible: detalhe.linha.quantidade.length > 0
            textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlackTransparent, {fontSize: 12, color: Theme.subText})
            text: detalhe.linha.quantidade
        }
        StyledText {
            Layout.fillWidth: true
            textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlackTransparent, {fontSize: 12, color: Theme.subText})
            text: detalhe.linha.descricao
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlackTransparent, {fontSize: 12, color: Theme.subText})
            text: detalhe.linha.valorUnitario
            horizontalAlignment: Text.AlignRight
        }
        StyledText {
            Layout.minimumWidth: 64
            textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlackTransparent, {fontSize: 12, color: Theme.subText})
            text: detalhe.linha.valorTotal
            horizontalAlignment: Text.AlignRight
        }
        Item {
            width: 20
        }
    }

    component LinhaResumo: RowLayout {
        id: resumoLinha
        property string rotulo
        property string valor
        spacing: 4
        StyledText {
            textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlack, {fontSize: 13, color: "white"})
            text: resumoLinha.rotulo
        }
        StyledText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            textStyle: TextStyleHelper.override(TovraTypography.sansBoldWhite, {fontSize: 13})
            text: resumoLinha.valor
        }
    }

    TovraHeader {
        anchors.fill: parent
        title: "Conta"
        closeAction: function () { root.closeRequested() }

        ColumnLayout {
            id: corpo
            y: 55
            width: parent.width
            height: parent.height - 55
            spacing: 0

            // The items, on white; they scroll when the sheet reaches its height.
            Flickable {
                id: itens
                objectName: "contaItens"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: root.model.vazia ? 64 : listaItens.implicitHeight + 16
                contentHeight: listaItens.implicitHeight + 16
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                StyledText {
                    objectName: "contaVazia"
                    visible: root.model.vazia
                    anchors.centerIn: parent
                    textStyle: Theme.bodyMedium
                    fallbackColor: Theme.secondaryText
                    text: "Nenhum item na conta"
                }

                Column {
                    id: listaItens
                    x: 16
                    y: 8
                    width: itens.width - 32
                    spacing: 8

                    Repeater {
                        model: root.model.grupos
                        delegate: Column {
                            id: grupo
                            objectName: "contaGrupo"
                            required property var modelData
                            required property int index
                            width: listaItens.width
                            spacing: 2

                            RowLayout {
                                width: grupo.width
                                spacing: 6
                                StyledText {
                                    objectName: "contaGrupoQuantidade"
                                    Layout.preferredWidth: root.model.larguraQuantidade
                                    textStyle: TextStyleHelper.override(TovraTypography.sansBoldBlack, {fontSize: 14})
                                    text: grupo.modelData.quantidade
                                    maximumLineCount: 1
                                }
                                StyledText {
                                    objectName: "contaGrupoNome"
                                    Layout.fillWidth: true
                                    textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlack, {fontSize: 14})
                                    text: grupo.modelData.nome
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                StyledText {
                                    textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlackTransparent,
                                                                        {fontSize: 13, color: Theme.subText})
                                    text: grupo.modelData.valorUnitario
                                    horizontalAlignment: Text.AlignRight
                                }
                                StyledText {
                                    objectName: "contaGrupoTotal"
                                    Layout.minimumWidth: 64
                                    textStyle: TextStyleHelper.override(TovraTypography.sansBoldBlack, {fontSize: 14})
                                    text: grupo.modelData.valorTotal
                                    horizontalAlignment: Text.AlignRight
                                }
                                Item {
                                    width: 20
                                    height: 20
                                    Text {
                                        id: expedido
                                        objectName: "produtoExpedido"
                                        visible: grupo.modelData.lancadoPreviamente
                                        anchors.centerIn: parent
                                        font.family: MdiFont.family
                                        font.pixelSize: 18
                                        color: "#530CA3"
                                        text: MdiFont.glyph("file-document-edit-outline")
                                        TapHandler {
                                            onTapped: dica.open()
                                        }
                                        KeyStop {
                                            cornerRadius: 9
                                            onActivated: dica.open()
                                        }
                                        TovraTooltip {
                                            id: dica
                                            text: "Produto já expedido"
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: grupo.modelData.detalhes
                                delegate: LinhaDetalhe {
                                    required property var modelData
                                    x: root.model.larguraQuantidade + 6
                                    width: grupo.width - x
                                    linha: modelData
                                }
                            }
                            Rectangle {
                                visible: grupo.index < root.model.grupos.length - 1
                                width: grupo.width
                                height: 1
                                color: "#D8E4EE"
                            }
                        }
                    }
                }
            }

            // The summary, on a light panel.
            Rectangle {
                id: resumo
                Layout.fillWidth: true
                implicitHeight: cartao.implicitHeight + 24
                color: "#F1F4F8"

                Rectangle {
                    width: parent.width
                    height: 3
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#22000000" }
                        GradientStop { position: 1; color: "transparent" }
                    }
                }

                Rectangle {
                    id: cartao
                    objectName: "contaResumo"
                    x: 12
                    y: 12
                    width: parent.width - 24
                    implicitHeight: conteudoResumo.implicitHeight + 24
                    radius: 12
                    color: "#003366"

                    ColumnLayout {
                        id: conteudoResumo
                        x: 12
                        y: 12
                        width: cartao.width - 24
                        spacing: 6

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                LinhaResumo {
                                    Layout.fillWidth: true
                                    rotulo: "Acréscimos:"
                                    valor: root.model.acrescimosTexto
                                }
                                LinhaResumo {
                                    Layout.fillWidth: true
                                    rotulo: "Taxas:"
                                    valor: root.model.taxasTexto
                                }
                                LinhaResumo {
                                    Layout.fillWidth: true
                                    rotulo: "Descontos:"
                                    valor: root.model.descontosTexto
                                }
                            }
                            Rectangle {
                                Layout.fillHeight: true
                                width: 1
                                color: "white"
                            }
                            ColumnLayout {
                                spacing: 2
                                StyledText {
                                    textStyle: TovraTypography.sansBoldWhite
                                    text: "Total"
                                }
                                StyledText {
                                    objectName: "contaTotal"
                                    textStyle: TovraTypography.titleAccent
                                    text: root.model.totalTexto
                                }
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            height: 1
                            color: "white"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: root.model.pagamentos.length > 0
                            spacing: 2
                            StyledText {
                                textStyle: TovraTypography.sansBoldWhite
                                text: "PAGAMENTOS:"
                            }
                            ListView {
                                id: pagamentosLista
                                objectName: "contaPagamentos"
                                Layout.fillWidth: true
                                readonly property real linha: 22
                                // Whole rows only, four at most; past four it scrolls and shows its bar.
                                implicitHeight: Math.min(root.model.pagamentos.length, 4) * pagamentosLista.linha
                                interactive: root.model.pagamentosRolam
                                clip: true
                                ScrollIndicator.vertical: ScrollIndicator {
                                    active: root.model.pagamentosRolam
                                }
                                model: root.model.pagamentos
                                delegate: RowLayout {
                                    id: pagamento
                                    required property var modelData
                                    width: pagamentosLista.width
                                    height: pagamentosLista.linha
                                    StyledText {
                                        Layout.fillWidth: true
                                        textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlack,
                                                                            {fontSize: 13, color: "white"})
                                        text: pagamento.modelData.nome
                                        elide: Text.ElideRight
                                    }
                                    StyledText {
                                        textStyle: TextStyleHelper.override(TovraTypography.sansBoldWhite, {fontSize: 13})
                                        text: pagamento.modelData.valor
                                    }
                                }
                            }
                            StyledText {
                                Layout.alignment: Qt.AlignRight
                                textStyle: TovraTypography.sansBoldWhite
                                text: "------"
                            }
                        }
                        LinhaResumo {
                            Layout.fillWidth: true
                            rotulo: "Total pago:"
                            valor: root.model.totalPagoTexto
                        }
                        LinhaResumo {
                            objectName: "contaTotalRestante"
                            Layout.fillWidth: true
                            visible: root.model.temRestante
                            rotulo: "Total restante:"
                            valor: root.model.totalRestanteTexto
                        }
                    }
                }
            }

            RowLayout {
                id: rodape
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 12
                TovraCancelarButton {
                    objectName: "contaCancelar"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    pressAction: function () { root.closeRequested() }
                }
                TovraImprimirButton {
                    objectName: "contaImprimir"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    pressAction: function () { root.model.imprimir() }
                }
            }
        }
    }

    // The printer picker over the bill, while the model holds one.
    Popup {
        id: pickerPopup
        readonly property SelectPrinterFromListModel alvo: root.model.picker
        property SelectPrinterFromListModel atual: null
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        focus: true
        padding: 0
        background: null
        closePolicy: Popup.CloseOnEscape
        Overlay.modal: Rectangle {
            color: "#8A000000"
        }
        onAlvoChanged: {
            if (pickerPopup.alvo) {
                pickerPopup.atual = pickerPopup.alvo
                pickerPopup.open()
            } else {
                pickerPopup.close()
                pickerPopup.atual = null
            }
        }
        onClosed: root.model.fecharPicker()
        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            MouseArea {
                anchors.fill: parent
                onClicked: root.model.fecharPicker()
            }
            Loader {
                anchors.fill: parent
                active: pickerPopup.atual !== null
                sourceComponent: Item {
                    // Taps on the picker stay with it.
                    MouseArea {
                        readonly property bool tapAway: true
                        anchors.fill: pickerView
                    }
                    SelectPrinterFromListWidget {
                        id: pickerView
                        anchors.centerIn: parent
                        model: pickerPopup.atual
                    }
                }
            }
        }
    }
}
