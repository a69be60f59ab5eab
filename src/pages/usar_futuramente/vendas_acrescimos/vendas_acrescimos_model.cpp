/*
 * Makes the text controller a child of the sheet, so it goes when the hub drops the sheet.
 */
#include "pages/usar_futuramente/vendas_acrescimos/vendas_acrescimos_model.h"

#include "app_kit/text_field_controller.h"

namespace pdv {

VendasPercentualModel::VendasPercentualModel(QObject *parent)
    : VendasModulosSheetModel({}, parent),
      m_textController(new TextFieldController(TextCapitalization::sentences, this)) {}

} // namespace pdv
