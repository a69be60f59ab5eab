import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The free-text identification of a sale: the field starts with the sale's, "Salvar" keeps it as typed.
Item {
    id: root

    required property IdentifyVendaModel model

    objectName: "identifyVenda"
    implicitWidth: 400
    implicitHeight: caixa.implicitHeight + 36

    Component.onCompleted: root.model.rebuilt()

    // A tap in the dialog outside the field takes the keyboard away from it.
    TapHandler {
        readonly property bool tapAway: true
        onTapped: root.forceActiveFocus()
    }

    Rectangle {
        id: caixa
        y: 36
        width: root.width
        implicitHeight: conteudo.implicitHeight + 64
        radius: 16
        color: "#DCEBF7"

        ColumnLayout {
            id: conteudo
            x: 16
            y: 44
            width: caixa.width - 32
            spacing: 16

            StyledText {
                Layout.alignment: Qt.AlignHCenter
                textStyle: TovraTypography.titlePrimary
                text: "Identifique a venda"
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: campo.implicitHeight
                radius: 8
                color: "white"

                TextArea {
                    placeholderTextColor: Theme.subText
                    id: campo
                    objectName: "identificacaoField"
                    anchors.left: parent.left
                    anchors.right: limpar.left
                    wrapMode: TextArea.Wrap
                    placeholderText: "Identificação da venda"
                    readonly property real linha: campo.font.pixelSize * 1.4
                    implicitHeight: Math.max(campo.linha * 2 + campo.topPadding + campo.bottomPadding,
                                             campo.contentHeight + campo.topPadding + campo.bottomPadding)
                    enabled: !root.model.salvando
                    text: root.model.identificacao.text
                    onTextChanged: root.model.identificacao.text = campo.text
                    background: null
                }
                Text {
                    id: limpar
                    objectName: "identificacaoLimpar"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.model.temTexto ? implicitWidth : 0
                    visible: root.model.temTexto
                    font.family: MdiFont.family
                    font.pixelSize: 20
                    color: "#57636C"
                    text: MdiFont.glyph("close")
                    TapHandler {
                        onTapped: root.model.limpar()
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                ReusableCancelButton {
                    objectName: "identificacaoCancelar"
                    action: function () { root.model.cancelar() }
                }
                TovraSalvarButton {
                    objectName: "identificacaoSalvar"
                    implicitWidth: 150
                    backgroundColor: "#003366"
                    pressAction: root.model.salvando ? null : function () { root.model.salvar() }
                }
            }
        }
    }

    // The badge on the box's top edge, half outside it.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: caixa.y - 32
        width: 64
        height: 64
        radius: 32
        color: "#003366"
        Text {
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: 32
            color: "white"
            text: MdiFont.glyph("note-text-outline")
        }
    }
}
