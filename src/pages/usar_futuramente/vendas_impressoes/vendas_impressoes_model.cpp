/*
 * Builds the text and printer controllers and offers the printers as two parallel lists. A choice
 * made in a drop-down reaches its controller, is copied into the matching field by
 * makeChoiceController and is signalled when it differs. The switches have no controller and go
 * through storeValue instead.
 */
#include "pages/usar_futuramente/vendas_impressoes/vendas_impressoes_model.h"

#include "app_kit/text_field_controller.h"

namespace pdv {

VendasImpressoesModel::VendasImpressoesModel(Router &router, QObject *parent)
    : ReservedPageModel(router, parent),
      m_textController1(new TextFieldController(TextCapitalization::sentences, this)),
      m_textController2(new TextFieldController(TextCapitalization::sentences, this)),
      m_dropDownValueController1(makeChoiceController(*this, &VendasImpressoesModel::m_dropDownValue1,
                                                      &VendasImpressoesModel::dropDownValue1Changed)),
      m_dropDownValueController2(makeChoiceController(*this, &VendasImpressoesModel::m_dropDownValue2,
                                                      &VendasImpressoesModel::dropDownValue2Changed)),
      m_dropDownValueController3(makeChoiceController(*this, &VendasImpressoesModel::m_dropDownValue3,
                                                      &VendasImpressoesModel::dropDownValue3Changed)) {}

void VendasImpressoesModel::setSwitchListTileValue1(bool value) {
    storeValue(*this, m_switchListTileValue1, value, &VendasImpressoesModel::switchListTileValue1Changed);
}

void VendasImpressoesModel::setSwitchListTileValue2(bool value) {
    storeValue(*this, m_switchListTileValue2, value, &VendasImpressoesModel::switchListTileValue2Changed);
}

void VendasImpressoesModel::setSwitchListTileValue3(bool value) {
    storeValue(*this, m_switchListTileValue3, value, &VendasImpressoesModel::switchListTileValue3Changed);
}

// Position ties a value to its label: "Caixa" at index 0 is shown as "Integrada", while the
// printer labelled "Caixa" at index 2 keeps "Option 3".
QStringList VendasImpressoesModel::impressoraOptions() {
    // The values are as odd as they look: "Integrada" keeps "Caixa", and "Bar" keeps "3".
    return {QStringLiteral("Caixa"), QStringLiteral("Option 2"), QStringLiteral("Option 3"), QStringLiteral("3")};
}

// Must keep the length and order of impressoraOptions(): an entry added to one list only would
// shift the pairs after it.
QStringList VendasImpressoesModel::impressoraOptionLabels() {
    return {QStringLiteral("Integrada"), QStringLiteral("Cozinha"), QStringLiteral("Caixa"), QStringLiteral("Bar")};
}

} // namespace pdv
