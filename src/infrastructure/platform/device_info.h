#pragma once

#include "shared/http/app_info_headers.h"

#include <QString>
#include <qcorotask.h>

#include <functional>

namespace pdv {

class PlatformChannels;

/// Reads a text from the platform; may throw.
using PlatformTextReader = std::function<QString()>;

/// The app's version and build number, fixed when the program was built.
[[nodiscard]] QCoro::Task<AppInfo> getAppInfo();

/// The computer's name; "Unkown" when it can't be read or is blank.
[[nodiscard]] QCoro::Task<QString> getDeviceModel(PlatformTextReader computerName);

/// The computer's name, then the platform found on the channels.
[[nodiscard]] QCoro::Task<DeviceInfo> getDeviceInfo(PlatformChannels &channels, PlatformTextReader computerName);

/// The computer name of this machine.
[[nodiscard]] QString machineComputerName();
/// The id the operating system keeps for this machine (MachineGuid on Windows), empty when unknown.
[[nodiscard]] QString machineDeviceId();

/// Installs the process-wide header provider over this machine's app and device information.
void installAppInfoHeadersProvider(PlatformChannels &channels);

} // namespace pdv
