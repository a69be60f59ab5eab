/*
 * Holds two independent switches in the sheet's model, written through setters that signal only a
 * real change and lost when the hub lets the model go.
 */
#pragma once

#include "pages/usar_futuramente/reserved_model.h"

namespace pdv {

/// The general sales settings sheet: two switches that nothing else reads.
class VendasGeralModel : public pdv::ReservedSheetModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales settings hub")
    Q_PROPERTY(bool switchListTileValue1 READ switchListTileValue1 WRITE setSwitchListTileValue1 NOTIFY
                   switchListTileValue1Changed)
    Q_PROPERTY(bool switchListTileValue2 READ switchListTileValue2 WRITE setSwitchListTileValue2 NOTIFY
                   switchListTileValue2Changed)
public:
    using ReservedSheetModel::ReservedSheetModel;

    /// "Identificar Comanda/Mesa".
    [[nodiscard]] bool switchListTileValue1() const { return m_switchListTileValue1; }
    // From the initial true, setting true emits nothing, while setting false stores it and emits
    // once.
    void setSwitchListTileValue1(bool value) {
        storeValue(*this, m_switchListTileValue1, value, &VendasGeralModel::switchListTileValue1Changed);
    }
    /// "Observação no Balcão".
    [[nodiscard]] bool switchListTileValue2() const { return m_switchListTileValue2; }
    void setSwitchListTileValue2(bool value) {
        storeValue(*this, m_switchListTileValue2, value, &VendasGeralModel::switchListTileValue2Changed);
    }

signals:
    void switchListTileValue1Changed();
    void switchListTileValue2Changed();

private:
    // Both starting values come back at each opening, because the hub makes a new model instead of
    // reusing the last one.
    bool m_switchListTileValue1 = true;
    bool m_switchListTileValue2 = false;
};

} // namespace pdv
