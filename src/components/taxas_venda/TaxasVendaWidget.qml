pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// Launches the terminal's fees on the sale and takes them off: percentage fees by their switch, fixed
// fees one unit per tap. "Salvar" closes with the dialog's sale; the cross, "Cancelar" and a tap outside
// drop every change.
DialogFrame {
    id: root

    required property TaxasVendaModel model
    // The fee whose row or "-" had the keys when they changed it: the list draws its rows anew on each change,
    // and the new row takes the keys back so the ring stays where the person is.
    property string _taxaComFoco: ""
    property bool _menosComFoco: false

    function _lembraFoco(taxaId, menos) {
        root._taxaComFoco = taxaId
        root._menosComFoco = menos
    }

    width: Math.min(500, (root.parent ? root.parent.width : 532) - 32)
    height: Math.min(700, (root.parent ? root.parent.height : 724) - 24)

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }
    onOpened: root.model.start()

    // The content's parts name each other; it is made with the control either way.
    contentItem: TovraHeader { // qmllint disable deferred-property-id
        id: card
        objectName: "taxasVenda"
        title: "Taxas"
        closeAction: function () { root.model.fechar() }

        ColumnLayout {
            y: 55
            width: card.width
            height: card.height - 55
            spacing: 0

            StyledText {
                objectName: "vazioTexto"
                visible: root.model.semTaxas
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                textStyle: TovraTypography.subtitle
                text: root.model.vazioTexto
            }

            SectionStrip {
                visible: root.model.percentuais.length > 0
                title: "Taxas Percentuais"
            }
            ListView {
                id: percentuaisList
                objectName: "percentuaisList"
                visible: root.model.percentuais.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(percentuaisList.contentHeight, 168)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.percentuais
                delegate: Item {
                    id: percentualRow
                    required property var modelData
                    required property int index
                    objectName: "percentual_" + percentualRow.modelData.taxaId
                    width: percentuaisList.width
                    height: 56
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            font.family: "Nunito"
                            font.pixelSize: 15
                            color: "#1E293B"
                            text: percentualRow.modelData.nome
                        }
                        Text {
                            objectName: "percentualTexto"
                            font.family: "Nunito"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "#003366"
                            text: percentualRow.modelData.percentual
                        }
                        TovraIconSwitch {
                            id: interruptor
                            objectName: "switch_" + percentualRow.modelData.taxaId
                            value: percentualRow.modelData.aplicada
                            changedAction: function (ligada) {
                                if (interruptor.hasKeys)
                                    root._lembraFoco(percentualRow.modelData.taxaId, false)
                                return root.model.alternarPercentual(percentualRow.modelData.taxaId, ligada)
                            }
                        }
                    }
                    function retomaFoco() {
                        interruptor.takeKeys()
                    }
                    // After the list has given the keys to its current row.
                    Component.onCompleted: {
                        if (root._taxaComFoco === percentualRow.modelData.taxaId)
                            Qt.callLater(percentualRow.retomaFoco)
                    }
                }
            }

            SectionStrip {
                visible: root.model.fixas.length > 0
                title: "Taxas Variadas"
            }
            ListView {
                id: fixasList
                objectName: "fixasList"
                visible: root.model.fixas.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.fixas
                delegate: Rectangle {
                    id: fixaRow
                    required property var modelData
                    required property int index
                    readonly property bool zerada: fixaRow.modelData.quantidade === 0
                    objectName: "fixa_" + fixaRow.modelData.taxaId
                    width: fixasList.width
                    height: 60
                    color: fixaRow.modelData.selecionada ? "#D8E4EE" : "transparent"
                    TapHandler {
                        onTapped: root.model.adicionar(fixaRow.modelData.taxaId)
                    }
                    KeyStop {
                        id: fixaStop
                        objectName: "fixaStop_" + fixaRow.modelData.taxaId
                        ringMargin: 2
                        onActivated: {
                            root._lembraFoco(fixaRow.modelData.taxaId, false)
                            root.model.adicionar(fixaRow.modelData.taxaId)
                        }
                    }
                    function retomaFoco() {
                        if (root._menosComFoco && !fixaRow.zerada)
                            menosStop.forceActiveFocus(Qt.TabFocusReason)
                        else
                            fixaStop.forceActiveFocus(Qt.TabFocusReason)
                    }
                    // After the list has given the keys to its current row.
                    Component.onCompleted: {
                        if (root._taxaComFoco === fixaRow.modelData.taxaId)
                            Qt.callLater(fixaRow.retomaFoco)
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 12
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            // A fee not taken recedes, and is still read.
                            opacity: fixaRow.zerada ? 0.7 : 1
                            Text {
                                objectName: "fixaNome"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: "Nunito"
                                font.pixelSize: 15
                                color: "#1E293B"
                                text: fixaRow.modelData.quantidadeTexto + " " + fixaRow.modelData.nome
                            }
                            Text {
                                objectName: "fixaUnidade"
                                font.family: "Nunito"
                                font.pixelSize: 13
                                color: "#475569"
                                text: fixaRow.modelData.unidadeTexto
                            }
                        }
                        Text {
                            objectName: "fixaValor"
                            opacity: fixaRow.zerada ? 0.7 : 1
                            font.family: "Nunito"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: "#003366"
                            text: fixaRow.modelData.valorTexto
                        }
                        Text {
                            objectName: "fixaAcao"
                            font.family: MdiFont.family
                            font.pixelSize: 28
                            color: fixaRow.zerada ? "#006699" : "#DC2626"
                            text: MdiFont.glyph(fixaRow.zerada ? "plus-circle" : "minus-circle")
                            function toque() {
                                if (fixaRow.zerada)
                                    root.model.adicionar(fixaRow.modelData.taxaId)
                                else
                                    root.model.decrementar(fixaRow.modelData.taxaId)
                            }
                            // Its own tap only while it takes one off.
                            TapHandler {
                                enabled: !fixaRow.zerada
                                onTapped: parent.toque()
                            }
                            // Taking one off is its own; adding one is the row's.
                            KeyStop {
                                id: menosStop
                                enabled: !fixaRow.zerada
                                cornerRadius: parent.height / 2
                                onActivated: {
                                    root._lembraFoco(fixaRow.modelData.taxaId, true)
                                    parent.toque()
                                }
                            }
                        }
                    }
                }
            }

            // The sale's fee totals.
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                implicitHeight: resumo.implicitHeight + 16
                radius: 10
                color: "#F4F7FA"
                border.color: "#E2E8F0"
                GridLayout {
                    id: resumo
                    anchors.fill: parent
                    anchors.margins: 8
                    columns: 2
                    rowSpacing: 2
                    ResumoText { text: "Taxas Percentuais:" }
                    ResumoText {
                        objectName: "totalPercentuais"
                        Layout.alignment: Qt.AlignRight
                        text: root.model.totalPercentuaisTexto
                    }
                    ResumoText { text: "Taxas Variadas:" }
                    ResumoText {
                        objectName: "totalFixas"
                        Layout.alignment: Qt.AlignRight
                        text: root.model.totalFixasTexto
                    }
                    ResumoText {
                        font.weight: Font.Bold
                        text: "Total"
                    }
                    ResumoText {
                        objectName: "totalTaxas"
                        Layout.alignment: Qt.AlignRight
                        font.weight: Font.Bold
                        text: root.model.totalTexto
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 12
                TovraCancelarButton {
                    objectName: "cancelarButton"
                    Layout.fillWidth: true
                    pressAction: function () { root.model.fechar() }
                }
                TovraSalvarButton {
                    objectName: "salvarButton"
                    Layout.fillWidth: true
                    enabled: !root.model.busy
                    pressAction: function () { root.model.salvar() }
                }
            }
        }
    }

    component SectionStrip: Rectangle {
        id: strip
        property string title
        Layout.fillWidth: true
        implicitHeight: 40
        color: "#ECF1F7"
        StyledText {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TovraTypography.subtitle
            text: strip.title
        }
    }

    component ResumoText: Text {
        font.family: "Nunito"
        font.pixelSize: 14
        color: "#1E293B"
    }
}
