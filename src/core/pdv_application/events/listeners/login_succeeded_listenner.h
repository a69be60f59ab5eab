#pragma once

#include "shared/async/subscription.h"

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

/// Opens the table-sharing socket after each successful login: a first access (a logout disposed it) or a
/// later login, whose new token the socket takes up.
class LoginSucceededListenner {
public:
    /// Sets the socket up and connects it, afresh for each event.
    using OpenSocket = std::function<QCoro::Task<>()>;

    explicit LoginSucceededListenner(OpenSocket openSocket);
    /// Subscribes on the first call; later calls do nothing. A failure to set the socket up is logged and
    /// ends that event's handling; nothing retries it.
    void listen();

private:
    std::shared_ptr<const OpenSocket> m_openSocket;
    Subscription m_subscription;
};

} // namespace pdv
