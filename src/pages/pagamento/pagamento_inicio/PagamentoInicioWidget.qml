pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pdv

// The payment start screen: totals, what is left or the change, the typed amount and its keypad, the
// operator's means and the payments made, over the payment bar. Wide landscape screens get two columns.
Rectangle {
    id: root

    required property PagamentoInicioModel pageModel
    readonly property var m: root.pageModel
    readonly property bool wide: ResponsiveLayout.useWideLandscapeLayout(root.width, root.height)
    readonly property var sizes: root.pageModel.narrowSizes(root.width)

    objectName: "pagamentoInicioPage"
    color: "#F1F4F8"

    // A tap outside a control takes the keyboard from any field and hands it to the keypad shown, which
    // then takes the typed amount and Enter.
    TapHandler {
        onTapped: root.focusKeypad()
    }
    // A dialog or menu of this screen leaves the keys with the amount when it closes, not with the button
    // that opened it: the next digits are the next payment's.
    property bool underDialog: false
    Connections {
        id: keysWatcher
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const covered = OpenPopups.coveredByPopup(root.keypadShown())
            if (root.underDialog && !covered)
                root.keypadShown().requestKeypadFocus()
            root.underDialog = covered
        }
    }
    // Not while the page goes: its items leave one by one, each handing the keys on.
    Component.onDestruction: keysWatcher.enabled = false
    function keypadShown() {
        return root.wide ? tecladoLargo : tecladoEstreito
    }
    function focusKeypad() {
        root.keypadShown().forceActiveFocus()
    }

    // Totals: increases, fees and discounts on the left, the total on the right.
    component TotaisCard: Rectangle {
        id: totais
        property bool showTotal: true
        radius: 12
        color: "white"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Repeater {
                    model: [["Acréscimo:", "acrescimo"], ["Taxas:", "taxas"], ["Desconto:", "desconto"]]
                    delegate: RowLayout {
                        id: ajuste
                        required property var modelData
                        Layout.fillWidth: true
                        StyledText {
                            textStyle: Theme.bodySmall
                            text: ajuste.modelData[0]
                        }
                        Item { Layout.fillWidth: true }
                        StyledText {
                            textStyle: Theme.bodySmall
                            text: root.m.totais[modelData[1]]
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: "#E0E3E7"
            }
            ColumnLayout {
                spacing: 2
                StyledText {
                    textStyle: Theme.bodyMedium
                    text: "Total"
                }
                StyledText {
                    objectName: "totalValor"
                    visible: totais.showTotal
                    textStyle: Theme.headlineSmall
                    text: root.m.totais.total
                }
            }
        }
    }

    // "Troco" or "A pagar", and the typed amount.
    component ValorCards: RowLayout {
        // Its cards fill its height, which would make the row itself fill the column and leave the keypad
        // below it without height: its keys could not be tapped.
        Layout.fillHeight: false
        spacing: 8
        Repeater {
            model: [[root.m.primeiroCardTitulo, root.m.primeiroCardValor, "primeiroCard"],
                    ["Valor", root.m.valorDigitadoText, "valorCard"]]
            delegate: Rectangle {
                id: cartaoValor
                required property var modelData
                objectName: modelData[2]
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 12
                color: "white"
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 0
                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        textStyle: Theme.bodySmall
                        text: cartaoValor.modelData[0]
                    }
                    StyledText {
                        Layout.alignment: Qt.AlignHCenter
                        textStyle: Theme.titleMedium
                        color: Theme.primaryText
                        text: cartaoValor.modelData[1]
                    }
                }
            }
        }
    }

    component MeioCard: Rectangle {
        id: card
        required property var modelData
        required property int index
        property bool elide: false
        objectName: "meio_" + card.modelData.id
        radius: 12
        color: "white"
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 2
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 35
                implicitHeight: 35
                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: card.modelData.loading
                }
                TovraIcon {
                    anchors.centerIn: parent
                    visible: !card.modelData.loading && card.modelData.icone !== ""
                    svg: card.modelData.icone
                    size: 35
                    color: "#530CA3"
                }
            }
            StyledText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textStyle: Theme.bodySmall
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: card.elide ? Text.ElideRight : Text.ElideNone
                text: card.modelData.nome
            }
        }
        TapHandler {
            onTapped: root.m.addPagamento(card.index)
            onLongPressed: root.m.showMeioPagamentoInfo(card.index)
        }
        KeyStop {
            cornerRadius: card.radius
            // The next amount is typed at once: the keys go back to the keypad (after any dialog the
            // payment opens, which takes them first). Asked for before the payment, which may rebuild this
            // card with the list.
            onActivated: {
                const teclado = root.keypadShown()
                root.m.addPagamento(card.index)
                teclado.requestKeypadFocus()
            }
        }
    }

    component PagoLine: StyledText {
        objectName: "totalPago"
        textStyle: Theme.bodyMedium
        text: root.m.totalPagoText
    }

    component Teclado: TecladoPagamentoWidget {
        digitAction: function (digito) { root.m.onClickInTecladoButton(digito) }
        deleteAction: function () { root.m.onClickInDeleteButton() }
        decimalAction: function () { root.m.onClickInVirgula() }
        // Enter is the bar's check mark: the sale is finished, or told what still keeps it open.
        confirmAction: function () { return root.m.navBar.finalizar() }
    }

    TovraAppBarBase {
        id: appBar
        objectName: "pagamentoAppBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.m.titulo
        backAction: function () { root.m.voltar() }

        TovraAppBarActionWidget {
            visible: root.m.identificacao !== ""
            action: TovraAppBarAction {
                label: root.m.identificacao
                icon: "clipboard-clock-outline"
                isActive: true
            }
        }
        TovraAppBarActionWidget {
            objectName: "clienteAction"
            action: TovraAppBarAction {
                label: root.m.clienteLabel
                icon: "account"
                isActive: root.m.clienteDestacado
                tapAction: function () { root.m.openClienteModal() }
            }
        }
        TovraAppBarUserAvatar {
            visible: root.m.operadorNome !== ""
            userName: root.m.operadorNome
        }
    }

    Item {
        id: body
        objectName: "pagamentoBody"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.m.hasVenda

        // Wide: 3 : 2 columns over the bar.
        ColumnLayout {
            objectName: "layoutLargo"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: root.wide
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 16
                spacing: 16
                ColumnLayout {
                    Layout.fillHeight: true
                    Layout.preferredWidth: 3
                    Layout.fillWidth: true
                    spacing: 8
                    TotaisCard {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 110
                    }
                    PagoLine {}
                    PagamentosListWidget {
                        Layout.fillWidth: true
                        listModel: root.m.pagamentosList
                        leftInset: 0
                        rightInset: 0
                        onKeysLeft: root.keypadShown().requestKeypadFocus()
                    }
                    GridView {
                        id: grade
                        objectName: "meiosGrade"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        cellWidth: width / 5
                        cellHeight: (cellWidth - 6) / 1.12 + 6
                        model: root.m.meios
                        delegate: Item {
                            id: celula
                            required property var modelData
                            required property int index
                            width: grade.cellWidth
                            height: grade.cellHeight
                            MeioCard {
                                width: parent.width - 6
                                height: parent.height - 6
                                modelData: celula.modelData
                                index: celula.index
                                elide: true
                            }
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillHeight: true
                    Layout.preferredWidth: 2
                    Layout.fillWidth: true
                    spacing: 8
                    ValorCards {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 70
                    }
                    Teclado {
                        id: tecladoLargo
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
            }
            NavBarPaymentWidget {
                Layout.fillWidth: true
                barModel: root.m.navBar
            }
        }

        // Narrow: one column, sized by the width.
        ColumnLayout {
            objectName: "layoutEstreito"
            anchors.fill: parent
            visible: !root.wide
            spacing: 6
            TotaisCard {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: root.sizes.cardMargin
                Layout.rightMargin: root.sizes.cardMargin
                Layout.preferredHeight: root.sizes.totaisHeight
                showTotal: root.m.totais.totalVisivel
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: root.sizes.cardMargin
                Layout.rightMargin: root.sizes.cardMargin
                spacing: 6
                ValorCards {
                    Layout.fillWidth: true
                    Layout.preferredHeight: root.sizes.valorHeight
                }
                Teclado {
                    id: tecladoEstreito
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
            ListView {
                objectName: "meiosFaixa"
                visible: root.m.meios.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: root.sizes.stripMargin
                Layout.rightMargin: root.sizes.stripMargin
                Layout.preferredHeight: root.sizes.meiosHeight
                orientation: ListView.Horizontal
                spacing: 5
                clip: true
                model: root.m.meios
                delegate: MeioCard {
                    width: root.sizes.meioWidth
                    height: ListView.view ? ListView.view.height : 0
                }
            }
            PagoLine {
                Layout.leftMargin: root.sizes.stripMargin
            }
            PagamentosListWidget {
                Layout.fillWidth: true
                listModel: root.m.pagamentosList
                onKeysLeft: root.keypadShown().requestKeypadFocus()
            }
            NavBarPaymentWidget {
                Layout.fillWidth: true
                barModel: root.m.navBar
            }
        }
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    Component.onCompleted: Qt.callLater(function () { root.pageModel.firstFrame() }) // qmllint disable type
}
