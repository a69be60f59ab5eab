import QtQuick
import QtQuick.Layouts
import Pdv

// The general sales settings sheet.
VendasSheetCard {
    id: root

    required property VendasGeralModel model

    objectName: "vendasGeralSheet"
    sheetModel: root.model
    title: "Geral"
    subtitle: "Ajuste as configurações gerais para as vendas do sistema"

    ReservedSwitchRow {
        objectName: "identificarComandaSwitch"
        Layout.fillWidth: true
        title: "Identificar Comanda/Mesa"
        subtitle: "Solicita a identificação ao abrir comanda ou mesa na venda"
        checked: root.model.switchListTileValue1
        onToggled: (value) => root.model.switchListTileValue1 = value
    }
    ReservedSwitchRow {
        objectName: "observacaoBalcaoSwitch"
        Layout.fillWidth: true
        title: "Observação no Balcão"
        subtitle: "Ativa a opção de inserir observação na venda balcão"
        checked: root.model.switchListTileValue2
        onToggled: (value) => root.model.switchListTileValue2 = value
    }
}
