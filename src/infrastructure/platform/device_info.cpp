/*
 * Gathers the app's version and the machine's name and platform, and gives the shared header
 * provider two callbacks that read them when called, not at installation. A nameless machine still
 * gets a model text, while an empty version fails the task.
 */
#include "infrastructure/platform/device_info.h"

#include "infrastructure/platform/platform_channels.h"
#include "shared/errors/errors.h"

#include <QSysInfo>

#ifndef PDV_APP_VERSION
#error "PDV_APP_VERSION is set by the build"
#endif
#ifndef PDV_APP_BUILD
#error "PDV_APP_BUILD is set by the build"
#endif

namespace pdv {

QCoro::Task<AppInfo> getAppInfo() {
    AppInfo info{QStringLiteral(PDV_APP_VERSION), QStringLiteral(PDV_APP_BUILD)};
    // The task carries this exception to whoever awaits it; the call itself doesn't throw.
    if (info.versaoApk.isEmpty()) throw InternalError(QStringLiteral("Versão do aplicativo indisponível"));
    co_return info;
}

QCoro::Task<QString> getDeviceModel(PlatformTextReader computerName) {
    QString model;
    try {
        // An empty reader throws std::bad_function_call here, so it too ends in the fallback.
        model = computerName().trimmed();
    } catch (...) {
        model.clear();
    }
    co_return model.isEmpty() ? QStringLiteral("Unkown") : model;
}

QCoro::Task<DeviceInfo> getDeviceInfo(PlatformChannels &channels, PlatformTextReader computerName) {
    DeviceInfo info;
    info.modeloDispositivo = co_await getDeviceModel(std::move(computerName));
    info.platform = co_await discoverPlataform(channels);
    co_return info;
}

QString machineComputerName() { return QSysInfo::machineHostName(); }

QString machineDeviceId() { return QString::fromLatin1(QSysInfo::machineUniqueId()); }

void installAppInfoHeadersProvider(PlatformChannels &channels) {
    // The second callback keeps a reference to channels, which must outlive its calls and any task
    // still suspended.
    AppInfoHeadersProvider::installShared(std::make_shared<AppInfoHeadersProvider>(
        [] { return getAppInfo(); },
        [&channels] { return getDeviceInfo(channels, &machineComputerName); }));
}

} // namespace pdv
