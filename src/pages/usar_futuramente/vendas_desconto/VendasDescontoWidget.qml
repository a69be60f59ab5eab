import QtQuick
import Pdv

// The sales discount settings sheet.
VendasPercentualSheet {
    objectName: "vendasDescontoSheet"
    title: "Desconto"
    subtitle: "Ajuste as configurações de Desconto para as vendas do sistema"
    percentualLabel: "Valor do percentual de Desconto"
    modulosLabel: "Selecionar Módulos para Desconto"
}
