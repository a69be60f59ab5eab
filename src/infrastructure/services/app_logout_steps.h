#pragma once

#include "core/pdv_application/services/app_logout_service.h"

#include <functional>
#include <memory>

namespace pdv {

class DbServices;
class SocketRegistry;

/// The logout's steps over the process's database service and socket registry; `forgetSession` drops the
/// token, user and password that the persisted app state keeps in memory. Both must outlive the steps.
[[nodiscard]] AppLogoutSteps makeAppLogoutSteps(std::shared_ptr<DbServices> dbServices, SocketRegistry &sockets,
                                                std::function<void()> forgetSession);

} // namespace pdv
