/*
 * Carries out a tap in two stages: the knob moves as soon as the owner has answered, then a
 * scheduled callback changes the state and calls onUpdate(). The id of the waiting callback stays
 * in m_pendingState, so that a newer tap or the destructor can cancel it.
 */
#include "components/two_state_switch/two_state_switch_model.h"

#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

TwoStateSwitchModel::TwoStateSwitchModel(Scheduler &scheduler, Look look, bool second, bool tappable, QObject *parent)
    : PageModel(parent), m_scheduler(scheduler), m_look(std::move(look)), m_second(second), m_knobAtEnd(second),
      m_tappable(tappable) {}

TwoStateSwitchModel::~TwoStateSwitchModel() {
    if (m_pendingState) m_scheduler.cancel(*m_pendingState);
}

void TwoStateSwitchModel::applyInitial(bool second) {
    if (m_initialApplied) return;
    // Set even when the state already matches, so only the first call can have an effect.
    m_initialApplied = true;
    if (second == m_second) return;
    setKnobAtEnd(second);
    setSecond(second);
    onUpdate();
}

void TwoStateSwitchModel::tap() {
    detach(tapAsync(), QStringLiteral("SWITCH"));
}

QCoro::Task<> TwoStateSwitchModel::tapAsync() {
    if (!m_tappable || m_asking) co_return;
    QPointer<TwoStateSwitchModel> self(this);
    m_asking = true;
    std::optional<bool> answer;
    std::exception_ptr failure;
    try {
        if (m_onTap) {
            // The copy lives in the coroutine frame, so the callable survives if setOnTap()
            // replaces it or the model is destroyed during the wait.
            const OnTap onTap = m_onTap;
            QCoro::Task<std::optional<bool>> asking = onTap();
            answer = co_await std::move(asking);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_asking = false;
    if (failure) {
        // The owner failed to answer: the switch stays as it is.
        LogService::e(QStringLiteral("(SWITCH): o dono do switch falhou ao responder"), failure);
        co_return;
    }
    // Only an explicit no stops the tap; an empty answer goes on, as does a switch with no
    // callback set.
    if (answer == false) co_return;
    const bool target = !m_second;
    setKnobAtEnd(target);
    if (m_pendingState) m_scheduler.cancel(*m_pendingState);
    m_pendingState = m_scheduler.schedule(stateDelay, [self, target] {
        if (!self) return;
        // This id has fired, so it is cleared before anything could try to cancel it.
        self->m_pendingState.reset();
        self->setSecond(target);
        self->onUpdate();
    });
}

void TwoStateSwitchModel::setSecond(bool second) {
    if (m_second == second) return;
    m_second = second;
    Q_EMIT secondChanged();
}

void TwoStateSwitchModel::setKnobAtEnd(bool atEnd) {
    if (m_knobAtEnd == atEnd) return;
    m_knobAtEnd = atEnd;
    Q_EMIT knobAtEndChanged();
}

} // namespace pdv
