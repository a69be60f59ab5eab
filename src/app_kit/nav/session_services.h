#pragma once

#include "core/auth/application/use_cases/ensure_valid_session_use_case.h"
#include "core/auth/application/use_cases/first_access_use_case.h"
#include "core/pdv_application/services/app_logout_service.h"
#include "shared/http/app_info_headers.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class UsuarioPdvDataProvider;

/// How far the download of the first sync has come: rows received of the rows announced (0 while unknown).
struct SyncProgress {
    qint64 received = 0;
    qint64 announced = 0;
};

/// What the onboarding and home pages reach of the session, each built afresh at every call so that a page
/// never keeps a use case past its own life.
struct SessionServices {
    std::function<QCoro::Task<EnsureValidSessionResult>()> ensureValidSession;
    std::function<QCoro::Task<FirstAccessResult>(QString username, QString password,
                                                 std::optional<QString> codigoTerminal)>
        firstAccess;
    /// The users found by password, over the open database.
    std::function<std::shared_ptr<UsuarioPdvDataProvider>()> usuarios;
    std::function<AppLogoutSteps()> logoutSteps;
    std::function<QCoro::Task<>()> exitApp;
    std::function<QCoro::Task<AppInfo>()> appInfo;
    /// The user name kept from the last session; never the password.
    std::function<QString()> storedUsername;
    /// Whether a session token is kept from an earlier login; none: the home page finds out by validating.
    std::function<bool()> hasStoredToken;
    /// The sync download's progress at this moment; none shown when empty.
    std::function<SyncProgress()> syncProgress;
    /// Warning lines; the app's log when empty.
    std::function<void(const QString &)> warn;
};

} // namespace pdv
