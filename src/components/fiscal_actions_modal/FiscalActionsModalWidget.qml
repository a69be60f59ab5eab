import QtQuick
import QtQuick.Layouts
import Pdv

// The actions on the sale's fiscal note, all offered whatever its status. At most 400 wide.
Item {
    id: root

    required property FiscalActionsModalModel model

    objectName: "fiscalActionsModal"
    implicitWidth: 400
    implicitHeight: card.implicitHeight
    width: Math.min(400, parent ? parent.width - 32 : 400)
    height: card.implicitHeight

    FiscalDialogCard {
        id: card
        width: parent.width
        maxWidth: 400
        title: "Ações da Nota"
        iconName: "receipt-text-outline"
        subtitle: "Selecione uma ação"

        Repeater {
            model: root.model.acoes
            delegate: OptionButtonWidget {
                required property var modelData
                required property int index
                objectName: "acao" + index
                iconName: modelData.icone
                title: modelData.titulo
                subtitle: modelData.subtitulo
                chevron: modelData.chevron
                tint: modelData.cor === "error" ? Theme.error : modelData.cor === "warning" ? Theme.warning : Theme.primary
                tapAction: function () { root.model.acionar(modelData.acao) }
            }
        }

        TovraCancelarButton {
            objectName: "cancelarButton"
            Layout.fillWidth: true
            Layout.topMargin: 8
            pressAction: function () { root.model.fechar() }
        }
    }
}
