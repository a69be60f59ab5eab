/*
 * Adds the choice of a payment company to a module sheet and lists the companies as values and
 * labels paired by position.
 */
#include "pages/usar_futuramente/vendas_meios_pagamentos/vendas_meios_pagamentos_model.h"

namespace pdv {

VendasMeiosPagamentosModel::VendasMeiosPagamentosModel(QObject *parent)
    : VendasModulosSheetModel({QStringLiteral("Balcão")}, parent),
      m_dropDownValueController(makeChoiceController(*this, &VendasMeiosPagamentosModel::m_dropDownValue,
                                                     &VendasMeiosPagamentosModel::dropDownValueChanged)) {}

QStringList VendasMeiosPagamentosModel::empresaOptions() {
    // The fourth value breaks the pattern of the first three.
    return {QStringLiteral("Option 1"), QStringLiteral("Option 2"), QStringLiteral("Option 3"), QStringLiteral("3")};
}

// The last label belongs to the value "3", so that is what dropDownValue holds after choosing it;
// reorder both lists together.
QStringList VendasMeiosPagamentosModel::empresaOptionLabels() {
    return {QStringLiteral("Stone"), QStringLiteral("GetNet"), QStringLiteral("Cielo"), QStringLiteral("Sitef")};
}

} // namespace pdv
