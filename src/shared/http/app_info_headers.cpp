/*
 * Adds headers describing the app and the device to outgoing requests. Before each send, the
 * client asks the provider for them and waits; the provider's first call starts both loaders and
 * keeps a future, which later calls receive whether it is still running or finished. A failed load
 * empties that memo. No lock guards the memo or the generation, so a provider has to be used from
 * one thread.
 */
#include "shared/http/app_info_headers.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPromise>
#include <qcorofuture.h>

namespace pdv {

std::vector<std::pair<QByteArray, QByteArray>> AppInfoHeaders::toHeaders() const {
    return {{QByteArrayLiteral("App-Version"), appVersion.toUtf8()},
            {QByteArrayLiteral("App-Build"), appBuild.toUtf8()},
            {QByteArrayLiteral("Platform"), platform.toUtf8()},
            {QByteArrayLiteral("Device-Model"), deviceModel.toUtf8()}};
}

AppInfoHeadersProvider::AppInfoHeadersProvider(AppInfoLoader appInfo, DeviceInfoLoader deviceInfo)
    : m_appInfo(std::move(appInfo)), m_deviceInfo(std::move(deviceInfo)) {}

QFuture<AppInfoHeaders> AppInfoHeadersProvider::resolve() {
    if (m_memo.isValid()) return m_memo;
    auto promise = std::make_shared<QPromise<AppInfoHeaders>>();
    promise->start();
    QFuture<AppInfoHeaders> future = promise->future();
    // Stored before the load starts, because the load may fail before it first suspends and clear
    // the memo; storing it afterwards would keep the failed future for good.
    m_memo = future;
    detach(load(promise, ++m_generation), QStringLiteral("APP INFO HEADERS"));
    // The local copy is returned, since a load that has already failed has emptied m_memo.
    return future;
}

QCoro::Task<> AppInfoHeadersProvider::load(std::shared_ptr<QPromise<AppInfoHeaders>> promise, quint64 generation) {
    std::exception_ptr failure;
    try {
        // Both loaders start before either is awaited.
        QCoro::Task<AppInfo> appLoad = m_appInfo();
        QCoro::Task<DeviceInfo> deviceLoad = m_deviceInfo();
        const AppInfo app = co_await std::move(appLoad);
        const DeviceInfo device = co_await std::move(deviceLoad);
        promise->addResult(AppInfoHeaders{app.versaoApk, app.buildNumber, plataformText(device.platform),
                                          device.modeloDispositivo});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Cleared before the failure is published, so a caller that wakes up and asks again starts
        // a new load. The generation ties the clearing to the load that filled the memo.
        if (generation == m_generation) m_memo = {};
        promise->setException(failure);
    }
    promise->finish();
}

namespace {
std::shared_ptr<AppInfoHeadersProvider> &sharedProvider() {
    static std::shared_ptr<AppInfoHeadersProvider> instance;
    return instance;
}
} // namespace

AppInfoHeadersProvider &AppInfoHeadersProvider::shared() {
    if (!sharedProvider()) throw StateError(QStringLiteral("AppInfoHeadersProvider não foi inicializado."));
    return *sharedProvider();
}

// Replacing the instance drops this owner's hold on the old one: a client built on shared() keeps
// a plain reference, so the provider must stay alive for as long as that client does.
void AppInfoHeadersProvider::installShared(std::shared_ptr<AppInfoHeadersProvider> provider) {
    sharedProvider() = std::move(provider);
}

AppInfoHeadersHttpClient::AppInfoHeadersHttpClient(std::unique_ptr<HttpClient> inner,
                                                   AppInfoHeadersProvider &provider)
    : m_inner(std::move(inner)), m_provider(provider) {}

QCoro::Task<HttpResponse> AppInfoHeadersHttpClient::send(HttpRequest request) {
    try {
        const QFuture<AppInfoHeaders> pending = m_provider.resolve();
        const AppInfoHeaders headers = co_await pending;
        for (auto &[name, value] : headers.toHeaders()) {
            // A header the request already carries keeps its value.
            if (!request.headers.contains(name)) request.headers.add(name, value);
        }
    } catch (...) {
        // Without the app information the request still goes out, without these headers.
    }
    // Outside the try, so that an error of the inner client reaches the caller instead of being
    // swallowed with the header errors.
    co_return co_await m_inner->send(std::move(request));
}

void AppInfoHeadersHttpClient::close() { m_inner->close(); }

} // namespace pdv
