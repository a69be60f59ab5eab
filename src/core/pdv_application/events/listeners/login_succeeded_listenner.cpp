/*
 * Runs the given socket opener once for each login event, as a detached coroutine that the event
 * handler does not wait for.
 */
#include "core/pdv_application/events/listeners/login_succeeded_listenner.h"

#include "core/auth/domain/events/login_succeeded_event.h"
#include "shared/async/detach.h"
#include "shared/events/app_event_bus.h"

namespace pdv {

namespace {

const QString kLoginSucceededTag = QStringLiteral("(LoginSucceededListenner)");

// Taking the shared pointer by value keeps the function object in the coroutine frame, so it stays
// alive while the opening is suspended, even if the listener is destroyed.
QCoro::Task<> openAfterLogin(std::shared_ptr<const LoginSucceededListenner::OpenSocket> openSocket) {
    QCoro::Task<> opening = (*openSocket)();
    co_await std::move(opening);
}

} // namespace

LoginSucceededListenner::LoginSucceededListenner(OpenSocket openSocket)
    : m_openSocket(std::make_shared<const OpenSocket>(std::move(openSocket))) {}

void LoginSucceededListenner::listen() {
    if (m_subscription.active()) return;
    m_subscription = AppEventBus::on<LoginSucceededEvent>().listen(
        [openSocket = m_openSocket](const std::shared_ptr<const LoginSucceededEvent> &) {
            detach(openAfterLogin(openSocket), kLoginSucceededTag);
        });
}

} // namespace pdv
