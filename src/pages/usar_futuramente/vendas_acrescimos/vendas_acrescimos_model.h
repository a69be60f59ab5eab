#pragma once

#include "app_kit/text_field_controller.h"
#include "pages/usar_futuramente/vendas/vendas_modulos_sheet_model.h"

namespace pdv {

/// A sheet of a percentage and the sale modules it applies to, nothing ticked at opening. The text is never
/// read as a number.
class VendasPercentualModel : public pdv::VendasModulosSheetModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales settings hub")
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
public:
    explicit VendasPercentualModel(QObject *parent = nullptr);

    [[nodiscard]] TextFieldController *textController() const { return m_textController; }

private:
    TextFieldController *m_textController;
};

/// The sales increase settings sheet.
class VendasAcrescimosModel : public pdv::VendasPercentualModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales settings hub")
public:
    using VendasPercentualModel::VendasPercentualModel;
};

} // namespace pdv
