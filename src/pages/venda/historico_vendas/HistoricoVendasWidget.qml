import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Pdv
// Its components are made by Loaders, and Qt 6.4's Loader makes them in a context of its own, where a bound
// component can't be made: the file is not bound, so qmllint can't tell its delegates' reads of the file's
// ids from unqualified ones.
// qmllint disable unqualified

// The sales history behind its password gate: search and period, kind, status chips with their counts,
// and the endless list of closed sales with the live status of each note.
Page {
    id: root

    required property HistoricoVendasModel pageModel
    readonly property string funilSvg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none">'
        + '<path d="M12 3c2.755 0 5.455.232 8.083.678.533.09.917.556.917 1.096v1.044a2.25 2.25 0 0 1-.659 1.591'
        + 'l-5.432 5.432a2.25 2.25 0 0 0-.659 1.591v2.927a2.25 2.25 0 0 1-1.244 2.013L9.75 21v-6.568a2.25 2.25 0 0 0'
        + '-.659-1.591L3.659 7.409A2.25 2.25 0 0 1 3 5.818V4.774c0-.54.384-1.006.917-1.096A48.32 48.32 0 0 1 12 3Z" '
        + 'stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></svg>'
    readonly property string lupaSvg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none">'
        + '<path d="m21 21-5.197-5.197m0 0A7.5 7.5 0 1 0 5.196 5.196a7.5 7.5 0 0 0 10.607 10.607Z" '
        + 'stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></svg>'

    objectName: "historicoVendasPage"
    // The columns' shares are of this width: on a wide screen, spread over the whole of it, a row's cells
    // stood so far apart that the eye lost the row.
    readonly property real larguraConteudo: Math.min(root.width, 1100)
    background: Rectangle {
        color: "white"
    }

    ProtectedWidget {
        anchors.fill: parent
        gate: root.pageModel.gate
        content: Component {
            Item {
                id: conteudo
                objectName: "historicoConteudo"

                TapHandler {
                    onTapped: conteudo.forceActiveFocus()
                }

                ColumnLayout {
                    objectName: "historicoColuna"
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.larguraConteudo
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
                            text: "Hoje"
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            font.family: Theme.titleLarge.font.family
                            font.pixelSize: Theme.titleLarge.font.pixelSize
                            font.bold: true
                            color: Theme.primaryText
                            text: "Histórico"
                        }
                    }

                    // Search and period
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        color: "#EEEEF5"

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8

                            TovraIcon {
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                size: 20
                                color: "#57636C"
                                svg: root.lupaSvg
                            }
                            TextField {
                                placeholderTextColor: Theme.subText
                                objectName: "searchField"
                                Layout.fillWidth: true
                                background: null
                                placeholderText: "Pesquise pelo número ou código da venda"
                                text: root.pageModel.textController.text
                                onTextEdited: root.pageModel.pesquisar(text)
                            }
                            Item {
                                objectName: "filtroButton"
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                readonly property bool aberto: root.pageModel.periodoSheet !== null

                                TovraIcon {
                                    anchors.centerIn: parent
                                    width: 24
                                    height: 24
                                    size: 24
                                    visible: !parent.aberto
                                    color: root.pageModel.filtroDataAtivo ? "#8338EC" : "#171A1C"
                                    svg: root.funilSvg
                                }
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    width: 28
                                    height: 28
                                    visible: parent.aberto
                                    running: parent.aberto
                                }
                                TapHandler {
                                    enabled: !parent.aberto
                                    onTapped: root.pageModel.abrirPeriodo()
                                }
                                KeyStop {
                                    enabled: !parent.aberto
                                    onActivated: root.pageModel.abrirPeriodo()
                                }
                            }
                            Item {
                                objectName: "limparPeriodoButton"
                                visible: root.pageModel.filtroDataAtivo
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40

                                Text {
                                    anchors.centerIn: parent
                                    font.family: MdiFont.family
                                    font.pixelSize: 24
                                    color: "#C34848"
                                    text: MdiFont.glyph("trash-can-outline")
                                }
                                TapHandler {
                                    onTapped: root.pageModel.limparPeriodo()
                                }
                                KeyStop {
                                    onActivated: root.pageModel.limparPeriodo()
                                }
                            }
                        }
                    }

                    // Kind
                    AppDropDown {
                        objectName: "tipoVendaDropDown"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        Layout.margins: 8
                        hintText: "Tipo venda"
                        options: ["Todos", "Mesa", "Balcão"]
                        controller: root.pageModel.tipoVendaValueController
                        onChanged: value => root.pageModel.escolherTipoVenda(value)
                    }

                    // Status chips
                    Item {
                        id: chips
                        Layout.fillWidth: true
                        Layout.preferredHeight: 64

                        component Chip: Item {
                            id: chip
                            required property int coluna
                            required property string rotulo
                            required property string numero
                            required property color cor
                            required property color borda
                            required property bool selecionado
                            signal tocado()

                            x: chips.width / 3 * chip.coluna
                            width: chips.width / 3
                            height: chips.height

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 4
                                font: Theme.bodySmall.font
                                color: Theme.primaryText
                                text: chip.rotulo
                            }
                            Rectangle {
                                objectName: chip.objectName + "Box"
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 26
                                // As wide as its number, from the 48 of a few digits to the chip's third; a
                                // number wider still is drawn smaller.
                                width: Math.min(chip.width - 8, Math.max(48, numeroLargura.advanceWidth + 16))
                                height: 30
                                radius: 6
                                color: chip.cor
                                border.width: chip.selecionado ? 2 : 0
                                border.color: chip.borda

                                TextMetrics {
                                    id: numeroLargura
                                    font: numeroTexto.font
                                    text: chip.numero
                                }
                                Text {
                                    id: numeroTexto
                                    objectName: chip.objectName + "Numero"
                                    anchors.fill: parent
                                    anchors.leftMargin: 4
                                    anchors.rightMargin: 4
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font.bold: true
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 8
                                    color: Theme.primaryText
                                    text: chip.numero
                                }
                                TapHandler {
                                    onTapped: chip.tocado()
                                }
                                KeyStop {
                                    onActivated: chip.tocado()
                                }
                            }
                        }

                        Chip {
                            objectName: "chipConcluida"
                            coluna: 0
                            rotulo: "Concluída"
                            numero: String(root.pageModel.finalizedCount)
                            cor: "#A3E9A7"
                            borda: "#0E5013"
                            selecionado: root.pageModel.filtroConcluida
                            onTocado: root.pageModel.toggleConcluida()
                        }
                        Chip {
                            objectName: "chipCancelada"
                            coluna: 1
                            rotulo: "Cancelada"
                            numero: String(root.pageModel.cancelledCount)
                            cor: "#D1D1D1"
                            borda: "#303438"
                            selecionado: root.pageModel.filtroCancelada
                            onTocado: root.pageModel.toggleCancelada()
                        }
                        Chip {
                            objectName: "chipFalha"
                            coluna: 2
                            rotulo: "Falha"
                            numero: "0"
                            cor: "#FD6A5E"
                            borda: "#3E0A07"
                            selecionado: root.pageModel.filtroFalha
                            onTocado: root.pageModel.toggleFalha()
                        }
                    }

                    // Column header
                    Row {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 32

                        Repeater {
                            model: [["Cód.", 0.2], ["Tipo de venda", 0.3], ["Data", 0.2], ["Valor (R$)", 0.2],
                                    ["Nota", 0.1]]
                            delegate: Item {
                                required property var modelData
                                width: root.larguraConteudo * modelData[1]
                                height: 32
                                Text {
                                    anchors.centerIn: parent
                                    font: Theme.bodySmall.font
                                    color: "#57636C"
                                    text: parent.modelData[0]
                                }
                            }
                        }
                    }

                    // Sales that could not be read are left out; the operator is told how many.
                    StyledText {
                        objectName: "omitidosTexto"
                        Layout.fillWidth: true
                        visible: text !== ""
                        textStyle: Theme.bodyMedium
                        fallbackColor: Theme.secondaryText
                        wrapMode: Text.WordWrap
                        text: root.pageModel.omitidosTexto
                    }

                    // The list; nothing at all while it is empty
                    TovraInfiniteScroll {
                        id: lista
                        objectName: "vendasScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: root.pageModel.vendas.count > 0
                        hasMore: root.pageModel.hasNext
                        isLoading: root.pageModel.isLoadingMore
                        loadMoreAction: function () { root.pageModel.loadMore() }
                        builder: Component {
                            ListView {
                                objectName: "vendasList"
                                clip: true
                                boundsBehavior: Flickable.StopAtBounds
                                model: root.pageModel.vendas
                                delegate: HistoricoVendaRowView {}
                            }
                        }
                    }
                }
            }
        }
    }

    component HistoricoVendaRowView: Rectangle {
        id: linha

        required property int index
        required property string codigoTexto
        required property string tipoVenda
        required property string numeroMesa
        required property string dataTexto
        required property string horaTexto
        required property string valorTexto
        required property bool cancelada
        required property string statusIcon
        required property color statusColor
        required property string statusTexto
        required property bool statusRiscado

        objectName: "vendaRow" + linha.index
        width: ListView.view ? ListView.view.width : 0
        height: 64
        color: linha.cancelada ? "#F0EEEE" : "transparent"

        Row {
            anchors.fill: parent

            Item {
                width: root.larguraConteudo * 0.2
                height: linha.height
                Text {
                    objectName: "codigo"
                    anchors.centerIn: parent
                    font.bold: true
                    color: Theme.primaryText
                    text: linha.codigoTexto
                }
            }
            Item {
                width: root.larguraConteudo * 0.3
                height: linha.height

                Item {
                    anchors.centerIn: parent
                    visible: linha.tipoVenda === "mesa"
                    width: 48
                    height: 40
                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 36
                        color: "#006699"
                        text: MdiFont.glyph("table-furniture")
                    }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.top
                        width: 24
                        height: 24
                        radius: 12
                        color: "#EEEEF5"
                        border.color: "#8338EC"
                        Text {
                            objectName: "numeroMesa"
                            anchors.centerIn: parent
                            font.bold: true
                            font.pixelSize: 11
                            color: "#530CA3"
                            text: linha.numeroMesa
                        }
                    }
                }
                Column {
                    anchors.centerIn: parent
                    visible: linha.tipoVenda === "balcao"
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        font.family: MdiFont.family
                        font.pixelSize: 22
                        color: "#530CA3"
                        text: MdiFont.glyph("glass-mug-variant")
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: "Balcão"
                    }
                }
            }
            Item {
                width: root.larguraConteudo * 0.2
                height: linha.height
                Column {
                    anchors.centerIn: parent
                    Text {
                        objectName: "dataTexto"
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: Theme.bodySmall.font
                        color: Theme.primaryText
                        text: linha.dataTexto
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: Theme.bodySmall.font
                        color: Theme.subText
                        text: linha.horaTexto
                    }
                }
            }
            Flickable {
                width: root.larguraConteudo * 0.2
                height: linha.height
                contentWidth: Math.max(width, valor.implicitWidth)
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                interactive: contentWidth > width
                Text {
                    id: valor
                    objectName: "valorTexto"
                    anchors.verticalCenter: parent.verticalCenter
                    x: Math.max(0, (parent.width - implicitWidth) / 2)
                    font: Theme.bodyMedium.font
                    color: "#57636C"
                    text: linha.valorTexto
                }
            }
            Item {
                objectName: "notaStatus"
                property string statusTexto: linha.statusTexto
                property color statusColor: linha.statusColor
                width: root.larguraConteudo * 0.1
                height: linha.height

                Text {
                    id: notaIcone
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 20
                    color: linha.statusColor
                    text: linha.statusIcon
                }
                Rectangle {
                    visible: linha.statusRiscado
                    anchors.centerIn: notaIcone
                    width: 24
                    height: 2
                    rotation: -45
                    color: linha.statusColor
                }
                HoverHandler {
                    id: notaHover
                }
                ToolTip.visible: notaHover.hovered
                ToolTip.text: linha.statusTexto
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#E0E3E7"
        }
        TapHandler {
            onTapped: root.pageModel.abrirVenda(linha.index)
        }
        KeyStop {
            // A row among rows: the ring inside it, where the next row does not cover it.
            ringMargin: 0
            onActivated: root.pageModel.abrirVenda(linha.index)
        }
    }

    // The period sheet: only its cross or a chosen period closes it.
    Popup {
        id: periodo
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: null
        onClosed: root.pageModel.periodoFechado()

        contentItem: Item {
            TapHandler {
                onTapped: periodo.forceActiveFocus()
            }
            Loader {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 56
                anchors.rightMargin: 12
                active: root.pageModel.periodoSheet !== null
                sourceComponent: VendasFilterWidget {
                    pageModel: root.pageModel.periodoSheet
                }
            }
        }
    }

    Connections {
        target: root.pageModel
        function onPeriodoSheetChanged() {
            if (root.pageModel.periodoSheet !== null)
                periodo.open()
        }
        function onPeriodoSheetCloseRequested() {
            periodo.close()
        }
    }
}
