#pragma once

#include "backend/schema/enums/enums.h"
#include "components/two_state_switch/two_state_switch_model.h"

namespace pdv {

/// The kind of a launched item's price change: desconto (#F0969A, knob over the minus) or acrescimo
/// (#6FD4FF, knob over the plus).
class SwitchAcrescimoDescontoModel : public pdv::TwoStateSwitchModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its owner's model")
public:
    explicit SwitchAcrescimoDescontoModel(Scheduler &scheduler, QObject *parent = nullptr)
        : TwoStateSwitchModel(scheduler, {QColor(0xF0, 0x96, 0x9A), QColor(0x6F, 0xD4, 0xFF), QStringLiteral("plus"),
                                          QStringLiteral("minus")},
                              false, true, parent) {}

    [[nodiscard]] schema::TipoAlteracaoPreco state() const {
        return second() ? schema::TipoAlteracaoPreco::acrescimo : schema::TipoAlteracaoPreco::desconto;
    }
    void applyInitial(schema::TipoAlteracaoPreco initial) {
        TwoStateSwitchModel::applyInitial(initial == schema::TipoAlteracaoPreco::acrescimo);
    }
};

} // namespace pdv
