/*
 * Holds the ticked modules in the list controller alone, with no copy in the model for the getter
 * or the setter to keep in step.
 */
#include "pages/usar_futuramente/vendas/vendas_modulos_sheet_model.h"

namespace pdv {

VendasModulosSheetModel::VendasModulosSheetModel(const QStringList &ticked, QObject *parent)
    : ReservedSheetModel(parent),
      m_checkboxGroupValueController(
          makeListController(*this, ticked, &VendasModulosSheetModel::checkboxGroupValuesChanged)) {}

QStringList VendasModulosSheetModel::checkboxGroupValues() const {
    return m_checkboxGroupValueController->value().toStringList();
}

// No signal is emitted here: checkboxGroupValuesChanged follows from the controller's
// valueChanged.
void VendasModulosSheetModel::setCheckboxGroupValues(const QStringList &values) {
    m_checkboxGroupValueController->setValue(values);
}

QStringList VendasModulosSheetModel::modulos() {
    return {QStringLiteral("Balcão"), QStringLiteral("Mesa"), QStringLiteral("Delivery")};
}

} // namespace pdv
