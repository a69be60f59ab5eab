#include "components/product_stepper/product_stepper_state.h"

#include <QDebug>

namespace pdv {

QString ProductStepperState::botaoTexto() const {
    return m_step == lastStep ? QStringLiteral("Finalizar") : QStringLiteral("Próximo");
}

void ProductStepperState::avancar() {
    // "Finalizar" keeps the wizard where it is and only says so; nothing is sent anywhere.
    if (m_step < lastStep) setStep(m_step + 1);
    else qDebug("Finalizado!");
}

void ProductStepperState::abrirPeloTitulo(int titulo) { setStep(passoDoTitulo(titulo)); }

int ProductStepperState::passoDoTitulo(int titulo) {
    // Each title opens its own step, the fiscal one too; anything else goes back to the first.
    return titulo >= 0 && titulo <= lastStep ? titulo : 0;
}

void ProductStepperState::setStep(int step) {
    if (m_step == step) return;
    m_step = step;
    Q_EMIT currentStepChanged();
}

void ProductStepperState::setFlag(bool &flag, bool value) {
    if (flag == value) return;
    flag = value;
    Q_EMIT flagsChanged();
}

} // namespace pdv
