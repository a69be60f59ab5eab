import QtQuick
import Pdv

// The sales increase settings sheet.
VendasPercentualSheet {
    objectName: "vendasAcrescimosSheet"
    title: "Acréscimos"
    subtitle: "Ajuste as configurações de Acréscimo para as vendas do sistema"
    percentualLabel: "Valor do percentual de Acréscimo"
    modulosLabel: "Selecionar Módulos para Acréscimo"
}
