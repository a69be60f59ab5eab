#pragma once

#include "shared/http/http_client.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace pdv {

class Scheduler;

/// The one network access manager of the process, made on first use on the UI thread.
[[nodiscard]] QNetworkAccessManager &sharedNetworkAccessManager();

/// The platform's HTTP client: QNetworkAccessManager behind HttpClient. A request that carries
/// credentials follows redirects within its origin only; TLS errors are never ignored; a transfer that
/// moves no byte for the time-out fails with TimeoutError.
class NetworkHttpClient final : public HttpClient {
public:
    static constexpr std::chrono::milliseconds defaultTransferTimeout{30'000};
    static constexpr int maximumRedirects = 5;

    NetworkHttpClient(QNetworkAccessManager &manager, std::shared_ptr<Scheduler> scheduler,
                      std::chrono::milliseconds transferTimeout = defaultTransferTimeout);
    ~NetworkHttpClient() override;
    NetworkHttpClient(const NetworkHttpClient &) = delete;
    NetworkHttpClient &operator=(const NetworkHttpClient &) = delete;

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

private:
    QNetworkAccessManager &m_manager;
    std::shared_ptr<Scheduler> m_scheduler;
    std::chrono::milliseconds m_transferTimeout;
    bool m_closed = false;
};

/// A plain client over the shared manager and Qt's timers: no app headers, no re-login.
[[nodiscard]] std::unique_ptr<HttpClient> makeDefaultHttpClient();

} // namespace pdv
