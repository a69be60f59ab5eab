import QtQuick
import QtQuick.Layouts
import Pdv

// The payment-means settings sheet.
VendasSheetCard {
    id: root

    required property VendasMeiosPagamentosModel model

    objectName: "vendasMeiosPagamentosSheet"
    sheetModel: root.model
    title: "Meios de Pagamento"
    subtitle: "Ajuste as configurações de integração com os meios de pagamento"

    AppDropDown {
        objectName: "empresaDropDown"
        Layout.fillWidth: true
        hintText: "Empresa de Meio de Pagamento"
        options: root.model.empresaOptions
        optionLabels: root.model.empresaOptionLabels
        controller: root.model.dropDownValueController
        borderRadius: 8
        borderWidth: 1
        borderColor: Theme.customColor2
    }
    ReservedSection {
        Layout.fillWidth: true
        title: "Módulos com Meios de Pagamento"

        AppCheckboxGroup {
            objectName: "modulosGroup"
            Layout.fillWidth: true
            options: root.model.modulos
            controller: root.model.checkboxGroupValueController
            initialized: true
        }
    }
}
