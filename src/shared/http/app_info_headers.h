#pragma once

#include "shared/helpers/plataform_options.h"
#include "shared/http/http_client.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pdv {

/// The app's version and build number.
struct AppInfo {
    QString versaoApk;
    QString buildNumber;
};

/// The machine's model name and the platform found on it.
struct DeviceInfo {
    QString modeloDispositivo;
    PlataformOptions platform = PlataformOptions::Unkown;
};

/// The four values that identify the app build and the device on every authenticated request.
struct AppInfoHeaders {
    QString appVersion;
    QString appBuild;
    QString platform;
    QString deviceModel;

    /// "App-Version", "App-Build", "Platform", "Device-Model", in this order.
    [[nodiscard]] std::vector<std::pair<QByteArray, QByteArray>> toHeaders() const;
};

/// Reads the app and device information once per process and shares the load with every caller that
/// asks while it runs; a failed load is forgotten so that the next call tries again.
class AppInfoHeadersProvider {
public:
    using AppInfoLoader = std::function<QCoro::Task<AppInfo>()>;
    using DeviceInfoLoader = std::function<QCoro::Task<DeviceInfo>()>;

    AppInfoHeadersProvider(AppInfoLoader appInfo, DeviceInfoLoader deviceInfo);

    [[nodiscard]] QFuture<AppInfoHeaders> resolve();

    /// The process-wide instance; StateError until installShared has run.
    [[nodiscard]] static AppInfoHeadersProvider &shared();
    static void installShared(std::shared_ptr<AppInfoHeadersProvider> provider);

private:
    [[nodiscard]] QCoro::Task<> load(std::shared_ptr<QPromise<AppInfoHeaders>> promise, quint64 generation);

    AppInfoLoader m_appInfo;
    DeviceInfoLoader m_deviceInfo;
    QFuture<AppInfoHeaders> m_memo;
    quint64 m_generation = 0;
};

/// Adds the app headers that a request lacks (names compared without case) before sending it on.
/// When the headers can't be resolved the request goes out without them.
class AppInfoHeadersHttpClient final : public HttpClient {
public:
    AppInfoHeadersHttpClient(std::unique_ptr<HttpClient> inner, AppInfoHeadersProvider &provider);

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

private:
    std::unique_ptr<HttpClient> m_inner;
    AppInfoHeadersProvider &m_provider;
};

} // namespace pdv
