#pragma once

#include "components/two_state_switch/two_state_switch_model.h"

#include <functional>

namespace pdv {

/// The home drawer's table-sharing indicator: #1FACB9 with the knob at the end when on, #91B4C6 over the
/// cloud when off. It only shows the preference, read each time its owner starts it (the terminal's context
/// must be loaded by then); taps do nothing.
class SwitchMesaCompartilhadaModel : public pdv::TwoStateSwitchModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its owner's model")
public:
    /// `compartilharMesas` reads the terminal's preference; it may fail while the terminal is not loaded.
    SwitchMesaCompartilhadaModel(Scheduler &scheduler, std::function<bool()> compartilharMesas,
                                 QObject *parent = nullptr);

    /// Reads the preference; a failure is logged and shows the switch off.
    Q_INVOKABLE void start();

private:
    std::function<bool()> m_compartilharMesas;
};

} // namespace pdv
