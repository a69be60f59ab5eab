#pragma once

#include "pages/usar_futuramente/vendas_acrescimos/vendas_acrescimos_model.h"

namespace pdv {

/// The sales discount settings sheet: the increase sheet's fields under other texts.
class VendasDescontoModel : public pdv::VendasPercentualModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales settings hub")
public:
    using VendasPercentualModel::VendasPercentualModel;
};

} // namespace pdv
