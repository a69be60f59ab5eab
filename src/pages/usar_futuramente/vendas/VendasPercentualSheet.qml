import QtQuick
import QtQuick.Layouts
import Pdv

// A sheet of a percentage and the sale modules it applies to: the increase and the discount sheets.
VendasSheetCard {
    id: root

    required property VendasPercentualModel model
    property string percentualLabel
    property string modulosLabel

    sheetModel: root.model

    ReservedSection {
        Layout.fillWidth: true
        title: root.percentualLabel

        ReservedTextField {
            objectName: "percentualField"
            Layout.fillWidth: true
            controller: root.model.textController
        }
    }
    ReservedSection {
        Layout.fillWidth: true
        title: root.modulosLabel

        AppCheckboxGroup {
            objectName: "modulosGroup"
            Layout.fillWidth: true
            options: root.model.modulos
            controller: root.model.checkboxGroupValueController
            initialized: true
        }
    }
}
