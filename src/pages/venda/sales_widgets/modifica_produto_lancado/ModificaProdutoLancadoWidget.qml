import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// One launched item of an open sale: its quantity, its discount or increase, and its removal. Centred over
// the window; a tap outside closes it with nothing, the cross and "Confirmar" with the sale.
DialogFrame {
    id: root

    required property ModificaProdutoLancadoModel model
    readonly property real windowWidth: root.parent ? root.parent.width : 800
    readonly property real windowHeight: root.parent ? root.parent.height : 600
    readonly property var card: root.model.card(root.windowWidth, root.windowHeight,
                                                      // Qt 6.4's description of the Qt object types inputMethod as a plain QObject.
                                                      Qt.inputMethod.keyboardRectangle.height) // qmllint disable type

    width: root.card.width
    height: root.card.height > 0 ? root.card.height : Math.min(root.card.maxHeight, cardBox.implicitHeight)
    topMargin: 0

    Connections {
        target: root.model
        function onPopRequested() {
            root.finish(true)
        }
    }
    onOpened: root.model.start()

    // The content's parts name each other; it is made with the control either way.
    contentItem: Item { // qmllint disable deferred-property-id
        id: cardBox
        objectName: "modificaProdutoCard"
        implicitHeight: column.implicitHeight

        // A tap inside the card takes the focus away from its fields.
        MouseArea {
            readonly property bool tapAway: true
            anchors.fill: parent
            onClicked: cardBox.forceActiveFocus()
        }
        // The white card with a strip of the primary colour along its rounded top.
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.primary
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 5
                radius: 16
                color: "white"
            }
        }
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 12
            spacing: 10

            // Header: the product's name and final value, the close cross.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StyledText {
                        objectName: "nomeProduto"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textStyle: TextStyleHelper.override(Theme.titleMedium, {fontFamily: "Exo", useGoogleFonts: true,
                                                                                fontSize: 18, fontWeight: 700,
                                                                                color: Theme.primaryText})
                        text: root.model.nomeProduto
                    }
                    StyledText {
                        objectName: "valorFinal"
                        textStyle: TextStyleHelper.override(Theme.bodyLarge, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                              fontSize: 16, fontWeight: 700,
                                                                              color: Theme.primary})
                        text: root.model.valorFinalTexto
                    }
                }
                RoundGlyphButton {
                    objectName: "fecharButton"
                    Layout.alignment: Qt.AlignTop
                    glyph: "close"
                    onClicked: root.model.fechar()
                }
            }

            // Body: quantity beside or above the discount and increase.
            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: body.implicitHeight
                contentWidth: availableWidth
                clip: true

                GridLayout {
                    id: body
                    width: scroll.availableWidth
                    columns: root.card.wideBody ? 2 : 1
                    columnSpacing: 10
                    rowSpacing: 10

                    SectionBox {
                        label: "Quantidade"
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: (body.width - body.columnSpacing * (body.columns - 1)) / body.columns
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 8
                            RoundGlyphButton {
                                objectName: "menosButton"
                                glyph: "minus"
                                onClicked: root.model.diminuir()
                            }
                            TextField {
                                placeholderTextColor: Theme.subText
                                id: quantidadeField
                                objectName: "quantidadeField"
                                Layout.preferredWidth: 72
                                horizontalAlignment: Text.AlignHCenter
                                font.bold: true
                                font.pixelSize: 18
                                inputMethodHints: Qt.ImhDigitsOnly
                                text: root.model.quantidadeTexto
                                onTextEdited: root.model.editarQuantidade(quantidadeField.text)
                            }
                            RoundGlyphButton {
                                objectName: "maisButton"
                                glyph: "plus"
                                onClicked: root.model.aumentar()
                            }
                        }
                    }

                    SectionBox {
                        label: "Desconto / Acréscimo"
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: (body.width - body.columnSpacing * (body.columns - 1)) / body.columns
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            ColumnLayout {
                                spacing: 4
                                StyledText {
                                    objectName: "tipoAlteracaoTexto"
                                    textStyle: TextStyleHelper.override(Theme.bodySmall, {fontFamily: "Nunito",
                                                                                          useGoogleFonts: true,
                                                                                          fontSize: 12,
                                                                                          color: Theme.secondaryText})
                                    text: root.model.tipoAlteracaoTexto
                                }
                                SwitchAcrescimoDescontoWidget {
                                    objectName: "switchAcrescimoDesconto"
                                    switchModel: root.model.switchAcrescimoDesconto
                                }
                            }
                            TextField {
                                placeholderTextColor: Theme.subText
                                id: valorField
                                objectName: "valorField"
                                Layout.fillWidth: true
                                Layout.minimumWidth: 56
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 16
                                placeholderText: "0"
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                text: root.model.valorTexto
                                onTextEdited: root.model.editarValor(valorField.text)
                            }
                            ColumnLayout {
                                spacing: 4
                                StyledText {
                                    objectName: "tipoValorTexto"
                                    textStyle: TextStyleHelper.override(Theme.bodySmall, {fontFamily: "Nunito",
                                                                                          useGoogleFonts: true,
                                                                                          fontSize: 12,
                                                                                          color: Theme.secondaryText})
                                    text: root.model.tipoValorTexto
                                }
                                SwitchTipoDescontoAcrescimoWidget {
                                    objectName: "switchTipoDescontoAcrescimo"
                                    switchModel: root.model.switchTipoDescontoAcrescimo
                                }
                            }
                        }
                    }
                }
            }

            // Footer: remove at the start, confirm at the end.
            RowLayout {
                Layout.fillWidth: true
                BusyButton {
                    objectName: "excluirButton"
                    text: "Excluir"
                    glyph: "trash-can-outline"
                    outlined: true
                    tint: "#E53935"
                    busy: root.model.excluindo
                    onClicked: root.model.excluir()
                }
                Item {
                    Layout.fillWidth: true
                }
                BusyButton {
                    objectName: "confirmarButton"
                    text: "Confirmar"
                    tint: Theme.secondary
                    busy: root.model.confirmando
                    onClicked: root.model.confirmar()
                }
            }
        }
    }

    // A section's light box, opening with its label.
    component SectionBox: Rectangle {
        id: section
        property string label
        default property alias content: sectionColumn.data
        Layout.fillWidth: true
        implicitHeight: sectionColumn.implicitHeight + 20
        radius: 12
        color: Theme.primaryBackground
        ColumnLayout {
            id: sectionColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            StyledText {
                textStyle: TextStyleHelper.override(Theme.labelLarge, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                       fontSize: 14, fontWeight: 600,
                                                                       color: Theme.primaryText})
                text: section.label
            }
        }
    }

    // A round button holding one glyph.
    component RoundGlyphButton: Rectangle {
        id: glyphButton
        property string glyph
        signal clicked()
        implicitWidth: 36
        implicitHeight: 36
        radius: 18
        color: glyphArea.pressed ? "#D5DCE3" : "#E8EDF2"
        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 20
            color: Theme.primaryText
            text: MdiFont.glyph(glyphButton.glyph)
        }
        MouseArea {
            id: glyphArea
            anchors.fill: parent
            onClicked: glyphButton.clicked()
        }
        KeyStop {
            cornerRadius: glyphButton.radius
            onActivated: glyphButton.clicked()
        }
    }

    // A footer button: filled or outlined in its tint; a ring while its action runs, when taps are ignored.
    component BusyButton: Rectangle {
        id: busyButton
        property string text
        property string glyph
        property bool outlined: false
        property color tint
        property bool busy: false
        signal clicked()
        implicitWidth: Math.max(120, label.implicitWidth + 40)
        implicitHeight: 40
        radius: 20
        color: busyButton.outlined ? "white" : busyButton.tint
        border.color: busyButton.tint
        border.width: busyButton.outlined ? 1.5 : 0
        opacity: buttonArea.pressed ? 0.8 : 1
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            visible: !busyButton.busy
            Text {
                visible: busyButton.glyph !== ""
                anchors.verticalCenter: parent.verticalCenter
                font.family: MdiFont.family
                font.pixelSize: 18
                color: busyButton.outlined ? busyButton.tint : "white"
                text: busyButton.glyph !== "" ? MdiFont.glyph(busyButton.glyph) : ""
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: TextStyleHelper.override(Theme.titleSmall, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                       fontSize: 16, fontWeight: 600,
                                                                       color: busyButton.outlined ? busyButton.tint
                                                                                                  : "white"})
                text: busyButton.text
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            running: busyButton.busy
            visible: busyButton.busy
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            enabled: !busyButton.busy
            onClicked: busyButton.clicked()
        }
        KeyStop {
            cornerRadius: busyButton.radius
            onActivated: {
                if (!busyButton.busy)
                    busyButton.clicked()
            }
        }
    }
}
