/*
 * Turns a yes/no preference, read through a callback, into the position and colour of a two-state
 * switch.
 */
#include "pages/home/switch_mesa_compartilhada/switch_mesa_compartilhada_model.h"

#include "shared/log/log_service.h"

namespace pdv {

SwitchMesaCompartilhadaModel::SwitchMesaCompartilhadaModel(Scheduler &scheduler, std::function<bool()> compartilharMesas,
                                                           QObject *parent)
    : TwoStateSwitchModel(scheduler, {QColor(0x91, 0xB4, 0xC6), QColor(0x1F, 0xAC, 0xB9), QStringLiteral("cloud-check"),
                                      QString()},
                          true, false, parent),
      m_compartilharMesas(std::move(compartilharMesas)) {}

void SwitchMesaCompartilhadaModel::start() {
    bool on = false;
    // A throwing read, or an empty callback, which throws std::bad_function_call, leaves `on`
    // false, so the switch still gets a definite state.
    try {
        on = m_compartilharMesas();
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(SWITCH): a preferência de compartilhar mesas não foi lida"), e);
    }
    setKnobAtEnd(on);
    setSecond(on);
    onUpdate();
}

} // namespace pdv
