import QtQuick
import QtQuick.Layouts
import Pdv

// The registered client an NF-e is issued to. At most 460 wide.
Item {
    id: root

    required property NfeCpfCnpjModalModel model

    objectName: "nfeCpfCnpjModal"
    implicitWidth: 460
    implicitHeight: card.implicitHeight
    width: Math.min(460, parent ? parent.width - 32 : 460)
    height: card.implicitHeight

    FiscalDialogCard {
        id: card
        width: parent.width
        maxWidth: 460
        title: "Enviar para NFe"
        iconName: "receipt-text-outline"
        subtitle: "Informe o CPF ou CNPJ para emissão da nota"

        ClienteEscolhaSection {
            escolha: root.model.clientes
            selectText: "Selecionar cliente (obrigatório)"
            disabled: root.model.processing
        }

        Rectangle {
            objectName: "erroBox"
            visible: root.model.errorText !== ""
            Layout.fillWidth: true
            implicitHeight: erro.implicitHeight + 20
            radius: 8
            color: "#FFE2E5"
            border.width: 1
            border.color: Theme.error
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                Text {
                    font.family: MdiFont.family
                    font.pixelSize: 20
                    color: Theme.error
                    text: MdiFont.glyph("alert-circle-outline")
                }
                StyledText {
                    id: erro
                    objectName: "erroText"
                    Layout.fillWidth: true
                    textStyle: Theme.bodySmall
                    fallbackColor: Theme.error
                    wrapMode: Text.WordWrap
                    text: root.model.errorText
                }
            }
        }

        FiscalDialogButtons {
            processing: root.model.processing
            cancelAction: function () { root.model.fechar() }
            confirmAction: function () { root.model.confirmar() }
        }
    }
}
