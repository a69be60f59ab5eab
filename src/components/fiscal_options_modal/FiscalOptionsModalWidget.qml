pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pdv

// How the sale is finished. With the fiscal mode on, the CPF/CNPJ linked to the receipt comes first and
// is stored before the option goes to the opener. At most 500 wide and 540 high.
Item {
    id: root

    required property FiscalOptionsModalModel model

    objectName: "fiscalOptionsModal"
    implicitWidth: 500
    implicitHeight: Math.min(540, card.implicitHeight)
    width: Math.min(500, parent ? parent.width - 32 : 500)
    height: Math.min(540, card.implicitHeight)

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: card.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        FiscalDialogCard {
            id: card
            width: parent.width
            maxWidth: 500
            title: "Finalizar Venda"
            iconName: "receipt-text-outline"
            closeAction: function () { root.model.fechar() }

            ColumnLayout {
                objectName: "documentoSection"
                visible: root.model.fiscalAtivo
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 6

                StyledText {
                    Layout.fillWidth: true
                    textStyle: Theme.labelLarge
                    fallbackColor: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    text: "Deseja vincular o CPF/CNPJ no cupom?"
                }
                DocumentoCpfCnpjField {
                    id: documento
                    objectName: "documentoField"
                    Layout.fillWidth: true
                    enabled: !root.model.busy
                    placeholderText: "CPF ou CNPJ"
                    text: root.model.documento.field.text
                    onTextChanged: root.model.documento.field.text = documento.text
                    onActiveFocusChanged: if (!documento.activeFocus) root.model.focoPerdido()
                }
                StyledText {
                    objectName: "documentoErro"
                    visible: root.model.documento.errorText !== ""
                    Layout.fillWidth: true
                    textStyle: Theme.bodySmall
                    fallbackColor: Theme.error
                    wrapMode: Text.WordWrap
                    text: root.model.documento.errorText
                }
            }

            StyledText {
                Layout.fillWidth: true
                textStyle: Theme.titleSmall
                color: Theme.primaryText
                text: "Como deseja finalizar?"
            }

            Repeater {
                model: root.model.opcoes
                delegate: OptionButtonWidget {
                    required property var modelData
                    required property int index
                    objectName: "opcao" + index
                    iconName: modelData.icone
                    title: modelData.titulo
                    subtitle: modelData.subtitulo
                    chevron: false
                    tint: Theme.primary
                    disabled: root.model.busy
                    tapAction: function () { root.model.selecionar(modelData.opcao) }
                }
            }

            TovraCancelarButton {
                objectName: "cancelarButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                pressAction: root.model.busy ? null : function () { root.model.fechar() }
            }
        }
    }
}
