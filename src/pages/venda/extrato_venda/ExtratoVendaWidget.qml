import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// One closed sale laid out like its receipt: header with the live fiscal block, the items with their
// complements, notes and removals, the totals and payments, the footer, and the reprint and note actions.
Page {
    id: root

    required property ExtratoVendaModel pageModel

    objectName: "extratoVendaPage"
    background: Rectangle {
        color: "#F1F4F8"
    }

    // The statement is read by scrolling: the arrows, Page Up and Page Down, Home and End move its body,
    // wherever the keys are on the page (a control that takes an arrow itself keeps it).
    focus: true
    Keys.onPressed: function (event) {
        const linha = 40
        const pagina = Math.max(linha, corpo.height - linha)
        const fim = Math.max(0, corpo.contentHeight - corpo.height)
        let y = corpo.contentY
        if (event.key === Qt.Key_Down) y += linha
        else if (event.key === Qt.Key_Up) y -= linha
        else if (event.key === Qt.Key_PageDown) y += pagina
        else if (event.key === Qt.Key_PageUp) y -= pagina
        else if (event.key === Qt.Key_End) y = fim
        else if (event.key === Qt.Key_Home) y = 0
        else return
        corpo.contentY = Math.max(0, Math.min(fim, y))
        event.accepted = true
    }

    // The cells take their shares of the width the row is given. A row laid out by its own cells' widths,
    // which follow its width, never got one: the header and every product line were drawn zero wide.
    component Colunas: Item {
        id: colunas
        property var textos: ["", "", "", "", "", "", ""]
        property bool negrito: false
        readonly property var pesos: [1, 1, 3, 1, 1, 2, 2]
        // Headings and values alike, so that each value stands under its heading: the name reads from the
        // left, amounts and quantities line up on the right, the short codes in the middle.
        readonly property var alinhamentos: [Text.AlignHCenter, Text.AlignHCenter, Text.AlignLeft, Text.AlignRight,
            Text.AlignHCenter, Text.AlignRight, Text.AlignRight]
        // The line's height from its font, not from the row: a row leaves out cells of no width, so a row
        // not yet given its width was no height, and a layout gives no width to what has no size.
        implicitHeight: Math.ceil(medida.height)
        FontMetrics {
            id: medida
            font.family: Theme.bodyMedium.font.family
            font.pixelSize: 13
            font.bold: colunas.negrito
        }
        Row {
            id: celulas
            Repeater {
                model: 7
                Text {
                    id: celula
                    required property int index
                    width: colunas.width * colunas.pesos[celula.index] / 11
                    horizontalAlignment: colunas.alinhamentos[celula.index]
                    elide: Text.ElideRight
                    font.family: Theme.bodyMedium.font.family
                    font.pixelSize: 13
                    font.bold: colunas.negrito
                    color: Theme.primaryText
                    text: colunas.textos[celula.index]
                }
            }
        }
    }

    component InfoBox: Rectangle {
        id: box
        property string icone: ""
        property string titulo: ""
        property color cor: "#C62828"
        property var linhas: []
        implicitHeight: boxColuna.implicitHeight + 16
        radius: 8
        // A light panel tinted with the box's colour, opaque: see-through, it took the pink of a removed
        // item's line, where neither its amber nor its title could be read.
        color: Qt.tint("white", Qt.rgba(box.cor.r, box.cor.g, box.cor.b, 0.08))
        border.width: 1
        border.color: Qt.rgba(box.cor.r, box.cor.g, box.cor.b, 0.35)

        ColumnLayout {
            id: boxColuna
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4
            RowLayout {
                spacing: 6
                Text {
                    font.family: MdiFont.family
                    font.pixelSize: 18
                    color: box.cor
                    text: MdiFont.glyph(box.icone)
                }
                Text {
                    font.family: Theme.bodyMedium.font.family
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.primaryText
                    text: box.titulo
                }
            }
            Repeater {
                model: box.linhas
                RowLayout {
                    id: infoLinha
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        Layout.alignment: Qt.AlignTop
                        font.family: MdiFont.family
                        font.pixelSize: 14
                        color: box.cor
                        text: MdiFont.glyph(infoLinha.modelData.icone)
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        font.family: Theme.bodyMedium.font.family
                        font.pixelSize: 13
                        color: Theme.primaryText
                        text: "<b>" + DialogRules.escaped(infoLinha.modelData.rotulo) + ": </b>"
                            + DialogRules.escaped(infoLinha.modelData.valor)
                    }
                }
            }
        }
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: coluna
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(800, parent.width)
        height: parent.height
        color: "white"

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // App bar
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 56

                AppIconButton {
                    id: voltar
                    objectName: "voltarButton"
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "arrow-left"
                    borderRadius: 20
                    action: function () { root.pageModel.voltar() }
                }
                Text {
                    anchors.left: voltar.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    font: Theme.titleMedium.font
                    color: Theme.primaryText
                    text: "Extrato"
                }
            }

            Flickable {
                id: corpo
                objectName: "extratoCorpo"
                Layout.fillWidth: true
                // As tall as what it holds, and it alone gives up height when the window is short: the space
                // below the footer only grows.
                Layout.fillHeight: true
                Layout.preferredHeight: corpo.contentHeight
                Layout.maximumHeight: corpo.contentHeight
                Layout.minimumHeight: 0
                clip: true
                contentWidth: width
                contentHeight: corpoColuna.implicitHeight + 6
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: corpoColuna
                    width: corpo.width
                    spacing: 0

                    Text {
                        objectName: "vendaNaoEncontrada"
                        visible: !root.pageModel.temVenda
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 32
                        font: Theme.bodyLarge.font
                        color: Theme.secondaryText
                        text: "Venda não encontrada"
                    }

                    // Header
                    ColumnLayout {
                        visible: root.pageModel.temVenda
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 4

                        Text {
                            objectName: "tituloVenda"
                            font.family: Theme.titleMedium.font.family
                            font.pixelSize: 18
                            font.bold: true
                            color: Theme.primaryText
                            text: root.pageModel.titulo
                        }
                        Text {
                            objectName: "tipoVenda"
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: root.pageModel.tipoTexto
                        }
                        Text {
                            objectName: "documentoConsumidor"
                            visible: root.pageModel.documentoLabel !== ""
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: root.pageModel.documentoLabel
                        }

                        // The fiscal block
                        Rectangle {
                            id: fiscal
                            objectName: "resumoFiscal"
                            readonly property bool semNota: root.pageModel.fiscalStatus === "UNKOWN"
                            readonly property notaFiscalVisualIdentity identity: NotaFiscalVisual.of(root.pageModel.fiscalStatus, true)
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            implicitHeight: fiscalColuna.implicitHeight + 16
                            radius: 8
                            border.width: 0.8
                            color: fiscal.semNota ? "#F5F6F7" : fiscal.identity.backgroundColor
                            border.color: fiscal.semNota ? "#D7DCE0" : fiscal.identity.borderColor

                            ColumnLayout {
                                id: fiscalColuna
                                anchors.fill: parent
                                anchors.margins: 8
                                spacing: 2
                                RowLayout {
                                    spacing: 6
                                    Text {
                                        font.family: MdiFont.family
                                        font.pixelSize: 20
                                        color: fiscal.semNota ? "#57636C" : fiscal.identity.color
                                        text: fiscal.semNota ? MdiFont.glyph("cancel") : fiscal.identity.icon
                                    }
                                    Text {
                                        objectName: "resumoFiscalTexto"
                                        font.family: Theme.bodyMedium.font.family
                                        font.pixelSize: 14
                                        font.bold: !fiscal.semNota
                                        color: Theme.primaryText
                                        text: fiscal.semNota ? "Venda sem nota fiscal emitida" : fiscal.identity.label
                                    }
                                }
                                Repeater {
                                    model: root.pageModel.fiscalLinhas
                                    Text {
                                        required property string modelData
                                        font: Theme.bodySmall.font
                                        color: Theme.primaryText
                                        text: modelData
                                    }
                                }
                                Text {
                                    visible: root.pageModel.sefazRetorno !== ""
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    font: Theme.bodySmall.font
                                    color: Theme.primaryText
                                    text: root.pageModel.sefazRetorno
                                }
                                Text {
                                    visible: root.pageModel.sefazCodigo !== ""
                                    font: Theme.bodySmall.font
                                    color: Theme.primaryText
                                    text: root.pageModel.sefazCodigo
                                }
                            }
                        }

                        InfoBox {
                            objectName: "cancelamentoVenda"
                            visible: root.pageModel.vendaCancelada
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            icone: "cancel"
                            titulo: "Cancelamento da venda"
                            cor: "#C62828"
                            linhas: root.pageModel.cancelamentoLinhas
                        }
                    }

                    Rectangle {
                        visible: root.pageModel.temVenda
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.preferredHeight: 1
                        color: "#E0E3E7"
                    }
                    Colunas {
                        visible: root.pageModel.temVenda
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        negrito: true
                        textos: ["#", "Cod.", "Produto", "Qtd.", "Un.", "Valor Unt.", "Total R$"]
                    }
                    Rectangle {
                        visible: root.pageModel.temVenda
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: "#E0E3E7"
                    }

                    // Items, laid out whole in the scrolled body, so that no line is cut inside a short
                    // scroll area of its own (a cancelled product's box showed its reason only after scrolling there).
                    ColumnLayout {
                        id: itens
                        objectName: "itensList"
                        visible: root.pageModel.temVenda
                        Layout.fillWidth: true
                        spacing: 0

                        Repeater {
                            model: root.pageModel.itens
                            delegate: Rectangle {
                                id: item
                                required property int index
                                required property string posicao
                                required property string codigo
                                required property string nome
                                required property string quantidade
                                required property string unidade
                                required property string valorUnitario
                                required property string total
                                required property var complementos
                                required property var observacoes
                                required property bool removido
                                required property var remocao
                                objectName: "item" + item.index
                                Layout.fillWidth: true
                                implicitHeight: itemColuna.implicitHeight + 9
                                color: item.removido ? "#E5A7A7" : "transparent"

                                ColumnLayout {
                                    id: itemColuna
                                    x: 16
                                    y: 4
                                    width: parent.width - 32
                                    spacing: 2
                                    Colunas {
                                        Layout.fillWidth: true
                                        textos: [item.posicao, item.codigo, item.nome, item.quantidade, item.unidade,
                                            item.valorUnitario, item.total]
                                    }
                                    Repeater {
                                        model: item.complementos
                                        Colunas {
                                            required property var modelData
                                            Layout.fillWidth: true
                                            textos: ["", "", modelData.produto, modelData.quantidade, "UN",
                                                modelData.valorUnitario, modelData.total]
                                        }
                                    }
                                    Repeater {
                                        model: item.observacoes
                                        Colunas {
                                            required property string modelData
                                            Layout.fillWidth: true
                                            textos: ["", "", modelData, "", "", "", ""]
                                        }
                                    }
                                    InfoBox {
                                        visible: item.removido
                                        Layout.fillWidth: true
                                        icone: "cart-off"
                                        titulo: "Cancelamento do produto"
                                        cor: "#B26A00"
                                        linhas: item.remocao
                                    }
                                }
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: "#E0E3E7"
                                }
                            }
                        }
                    }

                }
            }

            // Totals, payments, change and footer stay under the items, which scroll: however many lines the
            // sale has, what it came to and who sold it are always on screen.
            Rectangle {
                visible: root.pageModel.temVenda
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: "#E0E3E7"
            }

            // Totals, payments and change
            ColumnLayout {
                visible: root.pageModel.temVenda
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 6
                spacing: 2

                Repeater {
                    model: [["Total de desconto na conta (-)", root.pageModel.descontoTexto],
                        ["Total de acréscimo na conta (+)", root.pageModel.acrescimoTexto],
                        ["Total taxas na conta", root.pageModel.taxasTexto]]
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: modelData[0]
                        }
                        Text {
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: modelData[1]
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Text {
                        Layout.fillWidth: true
                        font.family: Theme.bodyLarge.font.family
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.primaryText
                        text: "TOTAL DO CUPOM  R$"
                    }
                    Text {
                        objectName: "totalCupom"
                        font.family: Theme.bodyLarge.font.family
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.primaryText
                        text: root.pageModel.totalTexto
                    }
                }
                // Hidden without valid payments, its space kept.
                ListView {
                    objectName: "pagamentosList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(Math.max(60, contentHeight), 120)
                    opacity: root.pageModel.pagamentos.length > 0 ? 1 : 0
                    clip: true
                    model: root.pageModel.pagamentos
                    delegate: RowLayout {
                        id: pagamento
                        required property var modelData
                        width: ListView.view.width
                        spacing: 0
                        Text {
                            Layout.preferredWidth: pagamento.width * 0.8
                            elide: Text.ElideRight
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: pagamento.modelData.nome
                        }
                        Text {
                            Layout.preferredWidth: pagamento.width * 0.2
                            horizontalAlignment: Text.AlignRight
                            font: Theme.bodyMedium.font
                            color: Theme.primaryText
                            text: pagamento.modelData.valor
                        }
                    }
                }
                RowLayout {
                    visible: root.pageModel.trocoTexto !== ""
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        font: Theme.bodyMedium.font
                        color: Theme.primaryText
                        text: "Troco"
                    }
                    Text {
                        objectName: "trocoValor"
                        font: Theme.bodyMedium.font
                        color: Theme.primaryText
                        text: root.pageModel.trocoTexto
                    }
                }
            }

            Rectangle {
                visible: root.pageModel.temVenda
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.preferredHeight: 1
                color: "#E0E3E7"
            }

            // Footer
            RowLayout {
                visible: root.pageModel.temVenda
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 6
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "clienteLabel"
                        visible: root.pageModel.clienteLabel !== ""
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.clienteLabel
                        elide: Text.ElideRight
                    }
                    Text {
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.operadorTexto
                    }
                    Text {
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.numeroVendaTexto
                    }
                }
                // A layout grows no wider than its texts: the spacer takes the rest, so the date sits right.
                Item {
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    spacing: 2
                    Text {
                        Layout.alignment: Qt.AlignRight
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.dataTexto
                    }
                    Text {
                        Layout.alignment: Qt.AlignRight
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.horaTexto
                    }
                    Text {
                        objectName: "terminalTexto"
                        Layout.alignment: Qt.AlignRight
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: root.pageModel.terminalTexto
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            // Actions, under the statement and never scrolled away. A row layout grows with the column by
            // default: it kept the body's share of the height.
            RowLayout {
                visible: root.pageModel.temVenda
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.preferredHeight: 72
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                spacing: 0

                Repeater {
                    model: root.pageModel.fiscalAtivo
                        ? [["imprimirRecibo", "printer-outline", "Imprimir\nRecibo"], ["acoesNota", "note-edit-outline", "Ações\nNota"]]
                        : [["imprimirRecibo", "printer-outline", "Imprimir\nRecibo"]]
                    Item {
                        id: acao
                        required property var modelData
                        objectName: acao.modelData[0]
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                font.family: MdiFont.family
                                font.pixelSize: 26
                                color: Theme.primary
                                text: MdiFont.glyph(acao.modelData[1])
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                font: Theme.bodySmall.font
                                color: Theme.primaryText
                                text: acao.modelData[2]
                            }
                        }
                        function escolher() {
                            if (acao.modelData[0] === "imprimirRecibo")
                                root.pageModel.imprimirRecibo()
                            else
                                root.pageModel.abrirAcoesNota()
                        }
                        TapHandler {
                            onTapped: acao.escolher()
                        }
                        KeyStop {
                            cornerRadius: 8
                            onActivated: acao.escolher()
                        }
                    }
                }
            }
        }
    }

    // One dialog at a time, over the whole window. The view is made for the model present when it opens and
    // goes the moment that model is released, so it never draws a model that is gone. A tap beside it or
    // Escape tells the page model.
    component DialogoPopup: Popup {
        id: dialogo
        property QtObject alvo: null
        property QtObject atual: null
        property Component conteudo: null
        readonly property bool aberto: dialogo.alvo !== null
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
        onAbertoChanged: {
            if (dialogo.aberto) {
                dialogo.atual = dialogo.alvo
                carregador.active = true
                dialogo.open()
            } else {
                carregador.active = false
                dialogo.atual = null
                dialogo.close()
            }
        }
        onClosed: {
            if (dialogo.aberto)
                root.pageModel.dialogoFechado()
        }
        // The content's parts name each other; it is made with the control either way.
        contentItem: Item { // qmllint disable deferred-property-id
            MouseArea {
                anchors.fill: parent
                onClicked: root.pageModel.dialogoFechado()
            }
            Loader {
                id: carregador
                anchors.fill: parent
                active: false
                sourceComponent: dialogo.conteudo
            }
        }
    }

    DialogoPopup {
        id: pickerDialogo
        alvo: root.pageModel.picker
        conteudo: Component {
            Item {
                // Taps on the picker stay with it.
                MouseArea {
                    readonly property bool tapAway: true
                    anchors.fill: pickerView
                }
                SelectPrinterFromListWidget {
                    id: pickerView
                    anchors.centerIn: parent
                    model: pickerDialogo.atual as SelectPrinterFromListModel
                }
            }
        }
    }
    DialogoPopup {
        id: acoesDialogo
        alvo: root.pageModel.fiscalActions
        conteudo: Component {
            Item {
                MouseArea {
                    anchors.fill: acoesView
                }
                FiscalActionsModalWidget {
                    id: acoesView
                    anchors.centerIn: parent
                    model: acoesDialogo.atual as FiscalActionsModalModel
                }
            }
        }
    }
    DialogoPopup {
        id: corrigirDialogo
        alvo: root.pageModel.corrigirNota
        conteudo: Component {
            Item {
                MouseArea {
                    anchors.fill: corrigirView
                }
                CorrigirNotaModalWidget {
                    id: corrigirView
                    anchors.centerIn: parent
                    model: corrigirDialogo.atual as CorrigirNotaModalModel
                }
            }
        }
    }
    DialogoPopup {
        id: cancelarDialogo
        alvo: root.pageModel.cancelarNota
        conteudo: Component {
            Item {
                MouseArea {
                    anchors.fill: cancelarView
                }
                CancelarNotaModalWidget {
                    id: cancelarView
                    anchors.centerIn: parent
                    model: cancelarDialogo.atual as CancelarNotaModalModel
                }
            }
        }
    }
}
