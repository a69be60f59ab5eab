#pragma once

#include "backend/schema/enums/enums.h"
#include "components/two_state_switch/two_state_switch_model.h"

namespace pdv {

/// The type of a launched item's price change: porcentagem (knob over the percent sign) or fixo (knob
/// over the money sign), the pill #DAE5EE in both.
class SwitchTipoDescontoAcrescimoModel : public pdv::TwoStateSwitchModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its owner's model")
public:
    explicit SwitchTipoDescontoAcrescimoModel(Scheduler &scheduler, QObject *parent = nullptr)
        : TwoStateSwitchModel(scheduler, {QColor(0xDA, 0xE5, 0xEE), QColor(0xDA, 0xE5, 0xEE),
                                          QStringLiteral("currency-usd"), QStringLiteral("percent")},
                              false, true, parent) {}

    [[nodiscard]] schema::DiscountIncreaseType state() const {
        return second() ? schema::DiscountIncreaseType::fixo : schema::DiscountIncreaseType::porcentagem;
    }
    /// Only the text "fixo" starts in fixo.
    void applyInitial(const QString &initial) { TwoStateSwitchModel::applyInitial(initial == QLatin1String("fixo")); }
};

} // namespace pdv
