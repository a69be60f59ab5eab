/*
 * Counts back presses against the clock and either shows how many are left or runs the exit
 * action; press starts pressAsync without waiting for it.
 */
#include "app_kit/nav/back_press_policy.h"

#include "shared/async/clock.h"
#include "shared/async/detach.h"

namespace pdv {

QString backPressMessage(int remaining) {
    return QStringLiteral("Pressione mais %1 %2 para sair")
        .arg(remaining)
        .arg(remaining == 1 ? QStringLiteral("vez") : QStringLiteral("vezes"));
}

BackPressPolicy::BackPressPolicy(const Clock &clock, Notify notify, Exit exit, QObject *parent)
    : QObject(parent), m_clock(clock), m_notify(std::move(notify)), m_exit(std::move(exit)) {}

void BackPressPolicy::press() {
    detach(pressAsync(), QStringLiteral("VOLTAR"));
}

QCoro::Task<> BackPressPolicy::pressAsync() {
    const QDateTime now = m_clock.now();
    // The window runs from the previous press, not the first: presses at 0, 1.9 and 3.8 s count as
    // three, while a gap of 2001 ms starts again at one.
    if (!m_lastPress || m_lastPress->msecsTo(now) > kWindow.count()) m_count = 0;
    m_lastPress = now;
    ++m_count;
    if (m_count >= kPressesToExit) {
        QCoro::Task<> exiting = m_exit();
        co_await std::move(exiting);
        co_return;
    }
    m_notify({backPressMessage(kPressesToExit - m_count), QStringLiteral("Atenção"), schema::TiposDeNotificacao::info,
              std::chrono::milliseconds(600), 120});
}

} // namespace pdv
