pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pdv

// Sets, changes or removes the whole sale's increase and discount, each a percentage or an amount, typed
// on the keypad only. "OK" or Enter confirms; the cross and a tap outside close with nothing.
DialogFrame {
    id: root

    required property DescontoAcrescimoVendaDialogModel model
    readonly property DescontoAcrescimoVendaModel entrada: root.model.entrada

    // An amount typed on the keypad, by keys or by taps, is kept from a press beside the dialog: the texts
    // it opened with, taken once.
    property string _acrescimoAberto
    property string _descontoAberto
    Component.onCompleted: {
        root._acrescimoAberto = root.entrada.acrescimoTexto
        root._descontoAberto = root.entrada.descontoTexto
    }
    holdsInput: root.entrada.acrescimoTexto !== root._acrescimoAberto || root.entrada.descontoTexto !== root._descontoAberto

    width: Math.min(500, (root.parent ? root.parent.width : 532) - 32)
    height: Math.min(700, card.implicitHeight, (root.parent ? root.parent.height : 724) - 24)

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(true)
        }
    }
    // The keypad takes the physical keys from the start.
    onOpened: keypad.requestKeypadFocus()

    Connections {
        target: root.entrada
        // A row chosen by Tab keeps the keyboard (it hands the keys on to the keypad), or Tab could never
        // leave it for the next row.
        function onKeypadFocusRequested() {
            if (!acrescimoSection.linha.activeFocus && !descontoSection.linha.activeFocus)
                keypad.requestKeypadFocus()
        }
    }

    // The content's parts name each other; it is made with the control either way.
    contentItem: TovraHeader { // qmllint disable deferred-property-id
        id: card
        objectName: "descontoAcrescimoVenda"
        title: "Acréscimo/Desconto"
        closeAction: function () { root.model.fechar() }
        implicitHeight: column.implicitHeight + 55 + 12

        ColumnLayout {
            id: column
            y: 55
            width: card.width
            height: card.height - 55 - 12
            spacing: 0

            CampoSection {
                id: acrescimoSection
                title: "Acréscimo"
                campo: 1   // the increase field
                prefixo: "acrescimo"
                texto: root.entrada.acrescimoTexto
                percentual: root.entrada.acrescimoPercentual
                temValor: root.entrada.acrescimoTemValor
            }
            CampoSection {
                id: descontoSection
                title: "Desconto"
                campo: 2   // the discount field
                prefixo: "desconto"
                texto: root.entrada.descontoTexto
                percentual: root.entrada.descontoPercentual
                temValor: root.entrada.descontoTemValor
            }

            // The summary: both amounts in reais.
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                implicitHeight: resumo.implicitHeight + 16
                radius: 10
                color: "#F4F7FA"
                border.color: "#E2E8F0"
                RowLayout {
                    id: resumo
                    anchors.fill: parent
                    anchors.margins: 8
                    ResumoColumn {
                        Layout.fillWidth: true
                        titulo: "Acréscimos"
                        valor: root.model.resumoAcrescimos
                        valorName: "resumoAcrescimos"
                    }
                    ResumoColumn {
                        Layout.fillWidth: true
                        titulo: "Descontos"
                        valor: root.model.resumoDescontos
                        valorName: "resumoDescontos"
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            TovraNumericKeypad {
                id: keypad
                objectName: "keypad"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Layout.preferredWidth: Math.min(360, card.width - 24)
                digitAction: function (digit) { root.entrada.onNumeroPressionado(digit) }
                backspaceAction: function () { root.entrada.onDeletePressionado() }
                decimalAction: function () { root.entrada.onVirgulaPressionado() }
                confirmAction: function () { return root.model.confirmar() }
            }
        }
    }

    // One field's section: its title and kind switch, then the field's row.
    component CampoSection: ColumnLayout {
        id: section
        property string title
        property int campo
        property string prefixo
        property string texto
        property bool percentual
        readonly property bool focado: root.entrada.campoFoco === section.campo
        property bool temValor
        // Read as the focus arrives, before any binding on it has caught up.
        readonly property Item linha: linhaStop

        Layout.fillWidth: true
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 44
            color: "#ECF1F7"
            StyledText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TovraTypography.subtitle
                text: section.title
            }
            PorcentagemValorToggleWidget {
                objectName: section.prefixo + "Tipo"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                value: section.percentual
                changedAction: function (novo) { root.entrada.setTipo(section.campo, novo) }
            }
        }

        Rectangle {
            objectName: section.prefixo + "Row"
            Layout.fillWidth: true
            implicitHeight: 52
            color: section.focado ? "#D8E4EE" : "transparent"

            // A tap anywhere on the row chooses it, as Tab and Enter do.
            TapHandler {
                onTapped: root.entrada.selectCampo(section.campo)
            }
            // Reached by Tab, the row is the one typed into: the digits, comma, backspace and Enter go on to
            // the keypad as if it had the keys.
            KeyStop {
                id: linhaStop
                objectName: section.prefixo + "RowStop"
                ringMargin: 2
                // Only the keypad's own keys: Tab handed to the keypad would move on from the keypad instead.
                Keys.onPressed: function (event) {
                    switch (DesktopKeypad.action(event.key, event.modifiers, keypad.hasDecimal, keypad.hasCancel)) {
                    case DesktopKeypad.Digit:
                        keypad.digit(DesktopKeypad.digit(event.key, event.modifiers))
                        break
                    case DesktopKeypad.Backspace:
                        keypad.backspace()
                        break
                    case DesktopKeypad.Decimal:
                        keypad.decimal()
                        break
                    default:
                        event.accepted = false
                        return
                    }
                    event.accepted = true
                }
                onActiveFocusChanged: {
                    if (linhaStop.activeFocus)
                        root.entrada.selectCampo(section.campo)
                }
                onActivated: root.entrada.selectCampo(section.campo)
                // Enter is the dialog's "OK" here as on the keypad; the stop's own Enter only chose the row.
                Keys.onReturnPressed: keypad.confirm()
                Keys.onEnterPressed: keypad.confirm()
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 8

                Text {
                    objectName: section.prefixo + "Label"
                    font.family: "Nunito"
                    font.pixelSize: 15
                    color: "#1E293B"
                    text: section.percentual ? "Percentual (%)" : "Valor fixo (R$)"
                }
                // Read-only: typed through the keypad only, so it never holds a cursor or a keyboard.
                Text {
                    objectName: section.prefixo + "Field"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    font.family: "Nunito"
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: section.texto === "" ? "#94A3B8" : "#003366"
                    text: section.texto === "" ? "0,00" : section.texto
                }
                Text {
                    objectName: section.prefixo + "Unidade"
                    font.family: "Nunito"
                    font.pixelSize: 15
                    color: "#475569"
                    text: section.percentual ? "(%)" : "(R$)"
                }
                Text {
                    objectName: section.prefixo + "Acao"
                    font.family: MdiFont.family
                    font.pixelSize: 26
                    color: section.temValor ? "#DC2626" : (section.focado ? "#003366" : "#006699")
                    text: MdiFont.glyph(section.temValor ? "minus-circle" : "gesture-tap")
                    function toque() {
                        if (section.temValor)
                            root.entrada.zeroField(section.campo)
                        else
                            root.entrada.selectCampo(section.campo)
                    }
                    // Clearing is its own tap; with nothing to clear, the tap is the row's, which chooses it.
                    TapHandler {
                        enabled: section.temValor
                        onTapped: parent.toque()
                    }
                    // Only the clearing is its own: choosing the row is the row's.
                    KeyStop {
                        enabled: section.temValor
                        cornerRadius: parent.height / 2
                        onActivated: parent.toque()
                    }
                }
            }
        }
    }

    component ResumoColumn: ColumnLayout {
        id: resumoColumn
        property string titulo
        property string valor
        property string valorName
        spacing: 2
        Text {
            Layout.alignment: Qt.AlignHCenter
            font.family: "Nunito"
            font.pixelSize: 13
            color: "#475569"
            text: resumoColumn.titulo
        }
        Text {
            objectName: resumoColumn.valorName
            Layout.alignment: Qt.AlignHCenter
            font.family: "Nunito"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: "#003366"
            text: resumoColumn.valor
        }
    }
}
